#pragma once

#include "field.h"

#include <QWidget>

// The play field. It owns the field image, but its owner draws into it: on
// every paint it asks its owner to paint the field (GameBoxPaint) and then
// shows it, one field pixel per logical pixel in the colour Field::Pixel
// gives, so what the player sees is exactly what the game reads back. It
// reports every pointer movement over it, with or without a button held, in
// whole field pixels.
class TGameBox : public QWidget
{
    Q_OBJECT
public:
    explicit TGameBox(QWidget *parent = nullptr);

    Field &field() { return field_; }
    const Field &field() const { return field_; }

    // Field coordinates of a pointer position: the logical pixel it lies in.
    // Floored, not rounded, so that it names the pixel that is shown there.
    static QPoint PixelAt(QPointF position);

Q_SIGNALS:
    void Paint();
    void MouseMove(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    Field field_;
};
