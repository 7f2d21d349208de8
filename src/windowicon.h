#pragma once

#include <QIcon>

// The program's icon for its windows: the 64 x 64 image of the desktop
// entry's icon, compiled in as its pixels. Making it needs no image reader
// and no image-format plugin, which a PNG would (a few milliseconds and
// about 0.4 MB before the first frame), nor a parser, which an XPM would.
QIcon WindowIcon();
