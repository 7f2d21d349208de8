#include "manualclock.h"

#include "frametimer.h"

#include <QCoreApplication>

TManualClock *TManualClock::current_ = nullptr;

TManualClock::TManualClock()
{
    Q_ASSERT(!current_);
    current_ = this;
}

TManualClock::~TManualClock()
{
    // Timers that outlive the clock would wait for a time that never comes;
    // they go back to the real clock from where they stand.
    const QList<TFrameTimer *> timers = timers_;
    current_ = nullptr;
    for (TFrameTimer *t : timers) {
        t->manual_ = nullptr;
        if (t->active_ && !t->paused_) {
            t->due_ = TFrameTimer::NowNs() + qMax<qint64>(0, t->due_ - now_ * TFrameTimer::NsPerMs);
            t->Arm();
        }
    }
}

void TManualClock::Advance(qint64 ms)
{
    const qint64 target = now_ + ms;
    const qint64 targetNs = target * TFrameTimer::NsPerMs;
    for (;;) {
        // The earliest deadline within reach; on a tie, the timer made first.
        TFrameTimer *next = nullptr;
        for (TFrameTimer *t : std::as_const(timers_))
            if (t->active_ && !t->paused_ && t->due_ <= targetNs && (!next || t->due_ < next->due_))
                next = t;
        if (!next)
            break;
        now_ = qMax(now_, next->due_ / TFrameTimer::NsPerMs);
        next->Fire();
        QCoreApplication::sendPostedEvents();
    }
    now_ = target;
}
