#include "frametimer.h"

#include <QElapsedTimer>

TFrameTimer::TFrameTimer(QObject *parent) : QObject(parent), clock_(TFrameClock::Installed())
{
    timer_.setSingleShot(true);
    // Coarse timers may fire early; frames must keep their pace.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TFrameTimer::Fire);
    if (clock_)
        clock_->Attach(this);
}

TFrameTimer::~TFrameTimer()
{
    if (clock_)
        clock_->Detach(this);
}

qint64 TFrameTimer::NowNs()
{
    if (TFrameClock *clock = TFrameClock::Installed())
        return clock->NowNs();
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

void TFrameTimer::LeaveClock()
{
    if (!clock_)
        return;
    const qint64 left = qMax<qint64>(0, due_ - clock_->NowNs());
    clock_ = nullptr;
    // A timer left waiting for a time that never comes would never fire.
    if (IsWaiting()) {
        due_ = NowNs() + left;
        Arm();
    }
}

void TFrameTimer::Arm()
{
    // On a clock of its own the clock fires the deadline.
    // Rounded up: a timer that fires before the deadline would take a frame
    // early.
    if (!clock_)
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
