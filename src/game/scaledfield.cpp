#include "scaledfield.h"

#include <QPainter>

#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Beyond this size the enlarged copy cannot stay in the caches until the
// paint engine reads it; below it, streaming it past them would be slower.
constexpr qsizetype StreamAbove = 16 * 1024 * 1024;

// Ratio 2, the common one: each source row is widened straight into both
// rows of its blocks. A copy larger than the caches is written with streaming
// stores, which skip reading its old contents in first.
void Enlarge2(const QImage &src, QImage &dst)
{
    const int w = src.width();
    [[maybe_unused]] const bool stream = dst.sizeInBytes() > StreamAbove;
    for (int y = 0; y < src.height(); ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        auto *d0 = reinterpret_cast<QRgb *>(dst.scanLine(2 * y));
        auto *d1 = reinterpret_cast<QRgb *>(dst.scanLine(2 * y + 1));
        int x = 0;
#ifdef __SSE2__
        if (stream && (reinterpret_cast<quintptr>(d0) | reinterpret_cast<quintptr>(d1)) % 16 == 0) {
            for (; x + 4 <= w; x += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x));
                const __m128i lo = _mm_unpacklo_epi32(v, v);
                const __m128i hi = _mm_unpackhi_epi32(v, v);
                _mm_stream_si128(reinterpret_cast<__m128i *>(d0 + 2 * x), lo);
                _mm_stream_si128(reinterpret_cast<__m128i *>(d0 + 2 * x + 4), hi);
                _mm_stream_si128(reinterpret_cast<__m128i *>(d1 + 2 * x), lo);
                _mm_stream_si128(reinterpret_cast<__m128i *>(d1 + 2 * x + 4), hi);
            }
        }
#endif
        for (; x < w; ++x)
            d0[2 * x] = d0[2 * x + 1] = d1[2 * x] = d1[2 * x + 1] = s[x];
    }
#ifdef __SSE2__
    if (stream)
        _mm_sfence(); // the streamed rows are complete before the engine reads them
#endif
}

// Each source pixel becomes a scale x scale block: the first row of a block is
// widened pixel by pixel, the others are copies of it.
void Enlarge(const QImage &src, QImage &dst, int scale)
{
    if (scale == 2) {
        Enlarge2(src, dst);
        return;
    }
    const int w = src.width();
    const qsizetype rowBytes = qsizetype(w) * scale * 4;
    for (int y = 0; y < src.height(); ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        auto *d = reinterpret_cast<QRgb *>(dst.scanLine(y * scale));
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < scale; ++k)
                d[x * scale + k] = s[x];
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
