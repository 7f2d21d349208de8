#pragma once

#include "frameclock.h"

#include <QObject>
#include <QTimer>

// The clock the game's animations run on: frames and pauses are deadlines on
// it. The program runs on the real monotonic clock; a test installs a
// TFrameClock of its own and advances it, and the frames due meanwhile
// follow at once, in deadline order, with nobody waiting.
class TFrameTimer : public QObject
{
    Q_OBJECT
public:
    explicit TFrameTimer(QObject *parent = nullptr);
    ~TFrameTimer() override;

    // Nanoseconds on the animations' clock. Deadlines are kept in these:
    // counted in whole milliseconds, each frame could come up to one early,
    // and a long sequence would run short by a frame.
    static qint64 NowNs();

    // Timeout every `interval` ms from now on. Each deadline counts from the
    // one before, not from when the last frame was handled, so that the time
    // spent painting does not add up over a sequence.
    void Start(int interval);
    void Stop();
    // Freezes the time left to the next deadline; Resume counts it down again.
    void Pause();
    void Resume();

    bool IsActive() const { return active_; }

    static constexpr qint64 NsPerMs = 1000000;

    // For the TFrameClock the timer runs on, which fires its deadlines:
    // whether one is awaited (started, not paused), when (ns on that clock),
    // and its coming.
    bool IsWaiting() const { return active_ && !paused_; }
    qint64 DueNs() const { return due_; }
    void Fire();
    // Goes over to the real clock, the time left to the deadline kept. Its
    // clock calls this once it is no longer installed.
    void LeaveClock();

Q_SIGNALS:
    void Timeout();

private:
    void Arm();

    QTimer timer_; // drives the deadlines on the real clock only
    TFrameClock *clock_ = nullptr;
    qint64 due_ = 0;  // ns
    qint64 left_ = 0; // ns
    qint64 interval_ = 0; // ns
    bool active_ = false;
    bool paused_ = false;
};
