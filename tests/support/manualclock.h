#pragma once

#include <QList>
#include <QtGlobal>

class TFrameTimer;

// A clock for tests: while one exists, every animation's time stands still
// until Advance moves it. Frame timers started before it was made keep the
// real clock.
class TManualClock
{
public:
    TManualClock();
    ~TManualClock();
    TManualClock(const TManualClock &) = delete;
    TManualClock &operator=(const TManualClock &) = delete;

    static TManualClock *Current() { return current_; }

    qint64 Now() const { return now_; }
    // Moves time on by `ms`, firing every deadline it passes in order, each at
    // its own time. Events posted by one frame are delivered before the next,
    // as the event loop would between two timer events.
    void Advance(qint64 ms);

private:
    friend class TFrameTimer;

    static TManualClock *current_;
    qint64 now_ = 0;
    QList<TFrameTimer *> timers_;
};
