#pragma once

#include <QIcon>

// The program's icon for its windows: the 64 x 64 image of the desktop
// entry's icon, compiled in as XPM data. Decoding it needs no image reader
// and no image-format plugin, which a PNG would (a few milliseconds and
// about 0.4 MB before the first frame).
QIcon WindowIcon();
