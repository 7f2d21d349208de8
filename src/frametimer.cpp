#include "frametimer.h"

#include "manualclock.h"

#include <QElapsedTimer>

TFrameTimer::TFrameTimer(QObject *parent) : QObject(parent), manual_(TManualClock::Current())
{
    timer_.setSingleShot(true);
    // Coarse timers may fire early; frames must keep their pace.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TFrameTimer::Fire);
    if (manual_)
        manual_->timers_.append(this);
}

TFrameTimer::~TFrameTimer()
{
    if (manual_)
        manual_->timers_.removeOne(this);
}

qint64 TFrameTimer::Now()
{
    if (TManualClock *clock = TManualClock::Current())
        return clock->Now();
    static const QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.elapsed();
}

void TFrameTimer::Start(int interval)
{
    interval_ = interval;
    active_ = true;
    paused_ = false;
    due_ = Now() + interval;
    Arm();
}

void TFrameTimer::Stop()
{
    active_ = false;
    paused_ = false;
    timer_.stop();
}

void TFrameTimer::Pause()
{
    if (!active_ || paused_)
        return;
    paused_ = true;
    left_ = qMax<qint64>(0, due_ - Now());
    timer_.stop();
}

void TFrameTimer::Resume()
{
    if (!active_ || !paused_)
        return;
    paused_ = false;
    due_ = Now() + left_;
    Arm();
}

void TFrameTimer::Arm()
{
    // On a manual clock the clock itself fires the deadline.
    if (!manual_)
        timer_.start(static_cast<int>(qMax<qint64>(0, due_ - Now())));
}

void TFrameTimer::Fire()
{
    if (!active_ || paused_)
        return;
    // A late frame does not make the next ones come in a burst to catch up.
    due_ = qMax(due_ + interval_, Now());
    Arm();
    Q_EMIT Timeout();
}
