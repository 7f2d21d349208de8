#pragma once

#include "animationstack.h"
#include "frametimer.h"

#include <QRegion>
#include <QWidget>

// The closing frame shown when the player leaves the path: dark strips close in
// from all four edges of the main window's client area, FillSceneSpeed pixels
// per frame, FrameInterval apart; the dark picture then stays for DarkPause
// before Finished is emitted. It lies over the play field and the labels but
// under the progress bar and the status bar, which keep their look.
class TDarkFrame : public QWidget, public TAnimation
{
    Q_OBJECT
public:
    static constexpr int FillSceneSpeed = 10; // pixels per frame
    static constexpr int FrameInterval = 40;  // ms between frames
    static constexpr int DarkPause = 1000;    // ms the closed frame stays
    static constexpr QRgb Color = 0xFF404040;

    // Covers `window`'s client area as it is now; a later resize does not
    // change the frame being closed.
    explicit TDarkFrame(QWidget *window);

    // Draws the first frame at once; the rest follow on the animations' clock.
    void Start();
    // Freezes the frame where it is, in the closing or in the pause.
    void Pause() override { timer_.Pause(); }
    void Resume() override { timer_.Resume(); }
    // Input is handled between the closing frames; what comes during the
    // pause waits until the level has started again.
    bool HoldsInput() const override { return closed_; }

    int Frames() const { return frames_; }
    const QRegion &Dark() const { return dark_; }

Q_SIGNALS:
    void Finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool Step();
    void Tick();

    TFrameTimer timer_;
    QRegion dark_;
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    int frames_ = 0;
    bool closed_ = false;
};
