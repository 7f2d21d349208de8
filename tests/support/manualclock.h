#pragma once

#include "frametimer.h"

#include <QList>
#include <QtGlobal>

// A clock for tests: while one exists, every animation's time stands still
// until Advance moves it. Frame timers made before it keep the real clock;
// those made on it go back to the real clock when it goes, from where they
// stand.
class TManualClock final : public TFrameClock
{
public:
    TManualClock();
    ~TManualClock() override;

    // In whole ms: the frame timers keep their deadlines in ns.
    qint64 Now() const { return now_; }
    qint64 NowNs() const override { return now_ * TFrameTimer::NsPerMs; }
    // Moves time on by `ms`, firing every deadline it passes in order, each at
    // its own time. Events posted by one frame are delivered before the next,
    // as the event loop would between two timer events.
    void Advance(qint64 ms);

private:
    void Attach(TFrameTimer *timer) override { timers_.append(timer); }
    void Detach(TFrameTimer *timer) override { timers_.removeOne(timer); }

    qint64 now_ = 0;
    QList<TFrameTimer *> timers_;
};
