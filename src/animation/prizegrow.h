#pragma once

#include "animationstack.h"
#include "frametimer.h"

#include <QObject>

// The prize growing in on the newest segment's end: Frames frames, Interval ms
// apart, with the prize ratio 0.1, 0.2, ... 1.0. The ratio is accumulated, not
// computed per frame, so the last is 0.9999999999999999 exactly as the
// painting rules expect (it still rounds to a full-size prize).
class TPrizeGrow : public QObject, public TAnimation
{
    Q_OBJECT
public:
    static constexpr int Frames = 10;
    static constexpr int Interval = 10; // ms
    static constexpr double Step = 0.1;

    explicit TPrizeGrow(QObject *parent = nullptr);

    // The first frame follows at once, the others from the animations' clock.
    void Start();
    // All frames at once, for a window nobody sees yet.
    void RunThrough();
    void Stop();
    void Pause() override { timer_.Pause(); }
    void Resume() override { timer_.Resume(); }
    // The frames follow each other with nothing in between: input waits
    // and is judged against the grown prize.
    bool HoldsInput() const override { return true; }

    bool IsRunning() const { return timer_.IsActive(); }

Q_SIGNALS:
    void Frame(double ratio);
    void Finished();

private:
    void Next();

    TFrameTimer timer_;
    double ratio_ = 0.0;
    int frame_ = 0;
};
