#pragma once

#include <QRect>

class Field;
class QPainter;

// Shows the field on a painter's device with its top-left corner at the
// painter's origin, each device pixel in exactly the colour of the field pixel
// a pointer there names: device pixel p shows field pixel
// floor((p - origin) / ratio) in both directions, whole ratio or not. Only the
// field pixels within `exposed` (all of them when it is null) are drawn.
//
// The field stores codes, not colours, and no colour copy of it is kept: on
// the raster engine's images (every backing store of a window, and grabs) the
// colours are written straight into the device in one pass, which reads a
// field byte per pixel and writes each device pixel once, and only within the
// engine's clip. Any other painter gets the exposed part converted into a
// temporary image and drawn through it.
void ShowField(QPainter &p, const Field &field, QRect exposed = QRect());
