#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// Keeps a top-level window from being closed under its own paint, and on
// Wayland from being closed while Qt still handles the compositor's answer to
// its last frame.
//
// Qt's Wayland backing store reads the compositor's events while it waits for
// a free buffer; a close handled there tears the window down while the paint
// goes on, and Qt 6.4 then crashes. A close that comes meanwhile goes back to
// the event loop, which closes the window once the paint is done.
//
// Qt 6.4 hands the compositor's answer to each frame to a thread of its own,
// which uses the window while it handles it; a window hidden or deleted
// meanwhile crashes that thread (docs/qt-wayland-close-crash.md). There a
// close first stops the window's painting and waits until Qt has answered
// the window's update requests without a frame left in flight.
class TCloseAfterPaint : public QObject
{
public:
    // Guards `window`, a top-level widget, which owns the guard; waits for
    // the frames' answers where the platform is Wayland.
    explicit TCloseAfterPaint(QWidget *window);
    TCloseAfterPaint(QWidget *window, bool awaitFrames);

    // How long a close waits for the answers: a compositor that shows the
    // window answers a frame within a refresh or two; one that does not
    // answer meanwhile is not showing it, and has no answer on its way.
    static constexpr int AnswerTimeout = 300; // ms
    // Update requests answered before a close goes on (see Answered).
    static constexpr int Answers = 3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Count(QObject *watched, QEvent *event);
    void AwaitFrames();
    void Answered();
    void CloseNow();

    QWidget *window_;
    const bool awaitFrames_;
    int painting_ = 0;
    bool awaiting_ = false;
    int answers_ = 0;
    // Set while the guard itself closes the window.
    bool closing_ = false;
    // The guard stopped the window's updates for a close; a refused close or
    // the next show gives them back.
    bool stoppedUpdates_ = false;
    // On the wall clock, not the animations' clock: it bounds a wait on the
    // compositor, which tests cannot speed up.
    QTimer deadline_;
};
