#include "windowicon.h"

#include <QImage>
#include <QPixmap>

#include "io.github.petlyanka.Petlyanka.pixels.h"

QIcon WindowIcon()
{
    constexpr int Size = 64;
    static_assert(sizeof PetlyankaIconPixels == Size * Size);
    QImage image(Size, Size, QImage::Format_ARGB32);
    for (int y = 0; y < Size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < Size; ++x)
            line[x] = PetlyankaIconPalette[PetlyankaIconPixels[y * Size + x]];
    }
    // Kept in the format the platforms hand on (X11 and Wayland take ARGB32):
    // a converted copy would start Qt's thread pool, and an XPM reads its
    // header with sscanf, which start-up otherwise never maps.
    return QIcon(QPixmap::fromImage(std::move(image), Qt::NoFormatConversion));
}
