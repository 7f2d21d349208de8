#pragma once

#include <QImage>

class QPainter;

// Shows the field image on a painter's device, one field pixel as a block of
// device pixels of exactly its colour. On screens of a whole device pixel
// ratio above 1 it keeps a copy of the image already enlarged to device
// pixels: Qt's own nearest-neighbour scaling costs about three times a plain
// copy per device pixel, which at 4K sizes is most of a frame, while the
// copy is remade only when the field image changes (not on every expose).
class ScaledField
{
public:
    // Draws `image` (at logical resolution) with its top-left corner at the
    // painter's origin, for a device of ratio `dpr`.
    void Draw(QPainter &p, const QImage &image, qreal dpr);

private:
    QImage scaled_;
    qint64 sourceKey_ = 0;
};
