#include "manualclock.h"

#include <QCoreApplication>

TManualClock::TManualClock()
{
    Install(this);
}

TManualClock::~TManualClock()
{
    // Uninstalled first, so that the timers re-arm on the real clock.
    Install(nullptr);
    const QList<TFrameTimer *> timers = timers_;
    timers_.clear();
    for (TFrameTimer *t : timers)
        t->LeaveClock();
}

void TManualClock::Advance(qint64 ms)
{
    const qint64 target = now_ + ms;
    const qint64 targetNs = target * TFrameTimer::NsPerMs;
    for (;;) {
        // The earliest deadline within reach; on a tie, the timer made first.
        TFrameTimer *next = nullptr;
        for (TFrameTimer *t : std::as_const(timers_))
            if (t->IsWaiting() && t->DueNs() <= targetNs && (!next || t->DueNs() < next->DueNs()))
                next = t;
        if (!next)
            break;
        now_ = qMax(now_, next->DueNs() / TFrameTimer::NsPerMs);
        next->Fire();
        QCoreApplication::sendPostedEvents();
    }
    now_ = target;
}
