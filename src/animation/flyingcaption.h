#pragma once

#include "animationstack.h"
#include "frametimer.h"

#include <QLabel>
#include <QPointer>

// The level caption that flies in: a temporary label on the main window that
// climbs 5 pixels every 10 ms from half the window's width (measured as a top
// coordinate) up to the level caption, its font shrinking from 50 points in
// equal steps, and then hands its text over (Finished) to be destroyed.
class TFlyingCaption : public QLabel, public TAnimation
{
    Q_OBJECT
public:
    static constexpr int Climb = 5;          // pixels per frame
    static constexpr int FrameInterval = 10; // ms between frames

    // `window` owns the label, so closing the window mid-flight releases it.
    // A replay flies the caption the level already has.
    TFlyingCaption(QWidget *window, QLabel *levelCaption, const QString &text, bool replay = false);

    // Draws the first frame at once; the rest follow on the animations' clock.
    void Start();
    void Pause() override { timer_.Pause(); }
    void Resume() override { timer_.Resume(); }
    // Input is handled between the frames.
    bool HoldsInput() const override { return false; }

    bool IsReplay() const { return replay_; }

    int Frames() const { return frames_; }
    int LastPointSize() const { return lastPointSize_; }

Q_SIGNALS:
    void Finished(const QString &text);

private:
    bool Step();
    void Tick();

    QPointer<QLabel> levelCaption_;
    TFrameTimer timer_;
    double fs_ = 50.0;
    double fsStep_ = 0.0;
    int frames_ = 0;
    int lastPointSize_ = 0;
    bool replay_ = false;
};
