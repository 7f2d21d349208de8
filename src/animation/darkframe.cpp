#include "darkframe.h"

#include <QPainter>

TDarkFrame::TDarkFrame(QWidget *window) : QWidget(window)
{
    setGeometry(window->rect());
    // Pointer movements must still reach the play field underneath (where
    // they are ignored because play is disarmed), and nothing shows through
    // the dark part while the rest stays as it was.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    x2_ = width();
    y2_ = height();
    connect(&timer_, &TFrameTimer::Timeout, this, &TDarkFrame::Tick);
}

void TDarkFrame::Start()
{
    show();
    Step();
    timer_.Start(FrameInterval);
}

bool TDarkFrame::Step()
{
    if (!(x1_ < x2_ && y1_ < y2_))
        return false;
    const int s = FillSceneSpeed;
    // Left, right, top, bottom strips, each with an exclusive right and
    // bottom edge as QRect's (x, y, width, height) form gives.
    QRegion strips;
    strips += QRect(x1_, y1_, s, y2_ - y1_);
    strips += QRect(x2_ - s, y1_, s, y2_ - y1_);
    strips += QRect(x1_, y1_, x2_ - x1_, s);
    strips += QRect(x1_, y2_ - s, x2_ - x1_, s);
    dark_ += strips;
    x1_ += s;
    x2_ -= s;
    y1_ += s;
    y2_ -= s;
    ++frames_;
    update(strips);
    return true;
}

void TDarkFrame::Tick()
{
    if (closed_) {
        timer_.Stop();
        Q_EMIT Finished();
        return;
    }
    if (!Step()) {
        closed_ = true;
        timer_.Start(DarkPause);
    }
}

void TDarkFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (const QRect &r : dark_)
        p.fillRect(r, QColor::fromRgb(Color));
}
