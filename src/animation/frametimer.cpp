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

qint64 TFrameTimer::NowNs()
{
    if (TManualClock *clock = TManualClock::Current())
        return clock->Now() * NsPerMs;
    static const QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.nsecsElapsed();
}

void TFrameTimer::Start(int interval)
{
    interval_ = interval * NsPerMs;
    active_ = true;
    paused_ = false;
    due_ = NowNs() + interval_;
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
    left_ = qMax<qint64>(0, due_ - NowNs());
    timer_.stop();
}

void TFrameTimer::Resume()
{
    if (!active_ || !paused_)
        return;
    paused_ = false;
    due_ = NowNs() + left_;
    Arm();
}

void TFrameTimer::Arm()
{
    // On a manual clock the clock itself fires the deadline.
    // Rounded up: a timer that fires before the deadline would take a frame
    // early.
    if (!manual_)
        timer_.start(static_cast<int>((qMax<qint64>(0, due_ - NowNs()) + NsPerMs - 1) / NsPerMs));
}

void TFrameTimer::Fire()
{
    if (!active_ || paused_)
        return;
    // A late frame does not make the next ones come in a burst to catch up.
    due_ = qMax(due_ + interval_, NowNs());
    Arm();
    Q_EMIT Timeout();
}
