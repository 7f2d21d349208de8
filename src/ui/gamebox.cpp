#include "gamebox.h"

#include "showfield.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

TGameBox::TGameBox(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // Everything is painted from the field image; nothing shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPoint TGameBox::PixelAt(QPointF position)
{
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

void TGameBox::paintEvent(QPaintEvent *event)
{
    Q_EMIT Paint();
    QPainter p(this);
    // Each device pixel in the colour of the field pixel under it: at a device
    // pixel ratio of 2 a field pixel is a 2 x 2 block of one colour, at 1.5
    // one or two device pixels wide, never a blend of two.
    ShowField(p, field_, event->rect());
}

void TGameBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pixel = PixelAt(event->position());
    Q_EMIT MouseMove(pixel.x(), pixel.y());
}
