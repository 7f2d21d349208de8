/*
 * Resizes the fonts of descendants at any depth that exist at the call; controls created later are
 * missed.
 */
#include "pixelfonts.h"

#include <QWidget>

void ApplyFontPixelSizes(QWidget *window)
{
    const auto controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        bool ok = false;
        const int pixels = control->property("fontPixelSize").toInt(&ok);
        // Without the property the QVariant is invalid, so ok is false.
        if (!ok || pixels <= 0)
            continue;
        QFont font = control->font();
        font.setPixelSize(pixels);
        control->setFont(font);
    }
}
