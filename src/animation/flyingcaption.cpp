#include "flyingcaption.h"

#include "rounding.h"

TFlyingCaption::TFlyingCaption(QWidget *window, QLabel *levelCaption, const QString &text, bool replay)
    : QLabel(text, window), levelCaption_(levelCaption), replay_(replay)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The window's width, not its height: the flight starts low in a window of
    // the usual shape and below the bottom edge of a very wide one.
    move(levelCaption->x(), window->width() / 2);
    const int dy = y() - levelCaption->y();
    // 40 points lost over dy / 5 frames; a flight of no frames needs no step.
    fsStep_ = dy > 0 ? 40.0 / (dy / 5.0) : 0.0;
    connect(&timer_, &TFrameTimer::Timeout, this, &TFlyingCaption::Tick);
}

void TFlyingCaption::Start()
{
    show();
    Step();
    timer_.Start(FrameInterval);
}

bool TFlyingCaption::Step()
{
    if (!levelCaption_ || levelCaption_->y() + 4 >= y())
        return false;
    move(x(), y() - Climb);
    QFont f = font();
    lastPointSize_ = static_cast<int>(RoundHalfEven(fs_));
    f.setPointSize(qMax(1, lastPointSize_));
    setFont(f);
    adjustSize();
    fs_ -= fsStep_;
    ++frames_;
    return true;
}

void TFlyingCaption::Tick()
{
    if (!Step()) {
        timer_.Stop();
        Q_EMIT Finished(text());
    }
}
