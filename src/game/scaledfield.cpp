#include "scaledfield.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

// Each source pixel becomes a scale x scale block: the first row of a block is
// widened pixel by pixel, the others are copies of it.
void Enlarge(const QImage &src, QImage &dst, int scale)
{
    const int w = src.width();
    const qsizetype rowBytes = qsizetype(w) * scale * 4;
    for (int y = 0; y < src.height(); ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        auto *d = reinterpret_cast<QRgb *>(dst.scanLine(y * scale));
        if (scale == 2) {
            for (int x = 0; x < w; ++x)
                d[2 * x] = d[2 * x + 1] = s[x];
        } else {
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < scale; ++k)
                    d[x * scale + k] = s[x];
        }
        for (int k = 1; k < scale; ++k)
            std::memcpy(dst.scanLine(y * scale + k), d, rowBytes);
    }
}

} // namespace

void ScaledField::Draw(QPainter &p, const QImage &image, qreal dpr)
{
    const int scale = static_cast<int>(std::lround(dpr));
    // Fractional ratios have no exact block per pixel; Qt's scaling decides
    // which device pixel shows which field pixel, as it would for any image.
    if (scale < 2 || scale != dpr || image.format() != QImage::Format_RGB32) {
        scaled_ = QImage();
        sourceKey_ = 0;
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QPoint(0, 0), image);
        return;
    }
    if (scaled_.size() != image.size() * scale || sourceKey_ != image.cacheKey()) {
        if (scaled_.size() != image.size() * scale)
            scaled_ = QImage(image.size() * scale, QImage::Format_RGB32);
        Enlarge(image, scaled_, scale);
        scaled_.setDevicePixelRatio(scale);
        sourceKey_ = image.cacheKey();
    }
    p.drawImage(QPoint(0, 0), scaled_);
}
