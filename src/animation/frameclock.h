#pragma once

#include <QtGlobal>

class TFrameTimer;

// A clock other than the real monotonic one for the animations: a test
// installs one and moves it by hand. Frame timers made while it is installed
// run on it, and it fires their deadlines itself (TFrameTimer::IsWaiting,
// DueNs, Fire). At most one is installed at a time.
class TFrameClock
{
public:
    // The clock new frame timers run on; null for the real one.
    static TFrameClock *Installed() { return installed_; }

    virtual qint64 NowNs() const = 0;

protected:
    TFrameClock() = default;
    virtual ~TFrameClock() = default;
    TFrameClock(const TFrameClock &) = delete;
    TFrameClock &operator=(const TFrameClock &) = delete;

    // `clock` for the timers made from now on; null goes back to the real
    // clock for them.
    static void Install(TFrameClock *clock)
    {
        Q_ASSERT(!clock || !installed_);
        installed_ = clock;
    }

private:
    friend class TFrameTimer;

    // A timer made on this clock, and its end.
    virtual void Attach(TFrameTimer *timer) = 0;
    virtual void Detach(TFrameTimer *timer) = 0;

    static inline TFrameClock *installed_ = nullptr;
};
