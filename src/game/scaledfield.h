#pragma once

#include <QImage>
#include <QRect>

class Field;
class QPainter;

// Shows the field on a painter's device, one field pixel as a block of device
// pixels of exactly its colour. The field stores codes, not colours, so every
// way to the screen turns codes into colours on the fly; none of them keeps a
// full-size colour copy at ratio 1, which would bring back the memory the
// one-byte field saves.
//
// - Ratio 1: the field is converted BandRows rows at a time into one small
//   scratch image that stays in the caches, each band drawn where it belongs.
// - Whole ratios above 1: a copy already enlarged to device pixels is kept.
//   Qt's own nearest-neighbour scaling costs about three times a plain copy
//   per device pixel, which at 4K sizes is most of a frame, while the copy is
//   remade only when the field changes (not on every expose).
// - Fractional ratios: the whole field is converted into a temporary image
//   and left to Qt's scaling, as any image would be; such screens are rare.
class ScaledField
{
public:
    // Rows converted per band at ratio 1.
    static constexpr int BandRows = 32;

    // Draws the field with its top-left corner at the painter's origin, for
    // a device of ratio `dpr`.
    void Draw(QPainter &p, const Field &field, qreal dpr, QRect exposed = QRect());

private:
    QImage band_;
    QImage scaled_;
    qint64 sourceKey_ = 0;
};
