/*
 * Grows a ratio by repeated addition, on the timer or in one go, and emits Finished after the last
 * frame.
 */
#include "prizegrow.h"

TPrizeGrow::TPrizeGrow(QObject *parent) : QObject(parent)
{
    connect(&timer_, &TFrameTimer::Timeout, this, &TPrizeGrow::Next);
}

void TPrizeGrow::Start()
{
    ratio_ = Step;
    frame_ = 1;
    timer_.Start(Interval);
    Q_EMIT Frame(ratio_);
}

void TPrizeGrow::RunThrough()
{
    Stop();
    ratio_ = Step;
    for (frame_ = 1; frame_ < Frames; ++frame_)
        ratio_ += Step;
    Q_EMIT Frame(ratio_);
    Q_EMIT Finished();
}

void TPrizeGrow::Stop()
{
    timer_.Stop();
}

void TPrizeGrow::Next()
{
    ratio_ += Step;
    ++frame_;
    // Stopped before Frame is emitted, so IsRunning is already false while the last frame is
    // handled.
    if (frame_ >= Frames)
        timer_.Stop();
    Q_EMIT Frame(ratio_);
    if (frame_ >= Frames)
        Q_EMIT Finished();
}
