#include "scaledfield.h"

#include "field.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Beyond this size the enlarged copy cannot stay in the caches until the
// paint engine reads it; below it, streaming it past them would be slower.
constexpr qsizetype StreamAbove = 16 * 1024 * 1024;

// The conversion loops below are SSE2. In the benchmarks, after Qt's own
// drawing, their legacy encoding ran at half speed (the penalty for mixing it
// with AVX state left in use) and the same loops built VEX-encoded for AVX2
// did not: where the loader can choose, it takes that build on machines with
// AVX2. Their helpers are forced inline so that they are built both ways too.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define CONVERSION_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CONVERSION_CLONES
#endif

QRgb *RowOf(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}

#ifdef __SSE2__
constexpr char ChannelOf(QRgb colour, int shift)
{
    return static_cast<char>((colour >> shift) & 0xFF);
}

// One colour channel of 16 pixels from their codes' masks. The compiler
// drops the terms whose channel is 0.
Q_ALWAYS_INLINE __m128i Channel(__m128i ground, __m128i path, __m128i prize, int shift)
{
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(ground, _mm_set1_epi8(ChannelOf(FieldColor, shift))),
                                     _mm_and_si128(path, _mm_set1_epi8(ChannelOf(PathColor, shift)))),
                        _mm_and_si128(prize, _mm_set1_epi8(ChannelOf(PrizeColor, shift))));
}

// The colours of 16 codes, as four vectors of four pixels. SSE2 has no byte
// lookup, but with three colours selecting does as well: each channel is
// picked for 16 pixels at once and only then interleaved into pixels, which
// took two thirds of the time of widening the masks to whole pixels first,
// and a third of the time of a table lookup per pixel.
Q_ALWAYS_INLINE void Colours16(const uchar *codes, __m128i out[4])
{
    static_assert(qAlpha(FieldColor) == 255 && qAlpha(PathColor) == 255 && qAlpha(PrizeColor) == 255);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(codes));
    const __m128i ground = _mm_cmpeq_epi8(v, _mm_set1_epi8(GroundCode));
    const __m128i path = _mm_cmpeq_epi8(v, _mm_set1_epi8(PathCode));
    const __m128i prize = _mm_cmpeq_epi8(v, _mm_set1_epi8(PrizeCode));
    const __m128i b = Channel(ground, path, prize, 0);
    const __m128i g = Channel(ground, path, prize, 8);
    const __m128i r = Channel(ground, path, prize, 16);
    const __m128i a = _mm_set1_epi8(-1);
    const __m128i bgLo = _mm_unpacklo_epi8(b, g);
    const __m128i bgHi = _mm_unpackhi_epi8(b, g);
    const __m128i raLo = _mm_unpacklo_epi8(r, a);
    const __m128i raHi = _mm_unpackhi_epi8(r, a);
    out[0] = _mm_unpacklo_epi16(bgLo, raLo);
    out[1] = _mm_unpackhi_epi16(bgLo, raLo);
    out[2] = _mm_unpacklo_epi16(bgHi, raHi);
    out[3] = _mm_unpackhi_epi16(bgHi, raHi);
}
#endif

CONVERSION_CLONES void ToColours(const uchar *codes, QRgb *out, int n)
{
    int x = 0;
#ifdef __SSE2__
    for (; x + 16 <= n; x += 16) {
        __m128i v[4];
        Colours16(codes + x, v);
        for (int i = 0; i < 4; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x + 4 * i), v[i]);
    }
#endif
    for (; x < n; ++x)
        out[x] = FieldColors[codes[x]];
}

// `rows` rows of the field from `firstRow` on, in colours, into the top of `dst`.
void ToColours(const QImage &codes, QImage &dst, int firstRow, int rows)
{
    for (int y = 0; y < rows; ++y)
        ToColours(codes.constScanLine(firstRow + y), RowOf(dst, y), codes.width());
}

#ifdef __SSE2__
// Two copies of each of four pixels, to d[0..7].
template <bool Stream>
Q_ALWAYS_INLINE void PutDoubled(QRgb *d, __m128i v)
{
    const __m128i lo = _mm_unpacklo_epi32(v, v);
    const __m128i hi = _mm_unpackhi_epi32(v, v);
    if constexpr (Stream) {
        _mm_stream_si128(reinterpret_cast<__m128i *>(d), lo);
        _mm_stream_si128(reinterpret_cast<__m128i *>(d + 4), hi);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 4), hi);
    }
}

// The pixels up to the last whole 16 of one field row, widened into both
// rows of their blocks; returns how many were done.
template <bool Stream>
Q_ALWAYS_INLINE int Widen2(const uchar *s, QRgb *d0, QRgb *d1, int w)
{
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        __m128i v[4];
        Colours16(s + x, v);
        for (int i = 0; i < 4; ++i) {
            PutDoubled<Stream>(d0 + 2 * (x + 4 * i), v[i]);
            PutDoubled<Stream>(d1 + 2 * (x + 4 * i), v[i]);
        }
    }
    return x;
}
#endif

// Ratio 2, the common one: each field row is widened straight into both rows
// of its blocks. A copy larger than the caches is written with streaming
// stores, which skip reading its old contents in first.
CONVERSION_CLONES void Enlarge2(const QImage &codes, QImage &dst)
{
    const int w = codes.width();
    [[maybe_unused]] const bool stream = dst.sizeInBytes() > StreamAbove;
    for (int y = 0; y < codes.height(); ++y) {
        const uchar *s = codes.constScanLine(y);
        QRgb *d0 = RowOf(dst, 2 * y);
        QRgb *d1 = RowOf(dst, 2 * y + 1);
        int x = 0;
#ifdef __SSE2__
        // Streaming stores need 16-byte aligned rows; with an odd width every
        // other row is 8 bytes off, so no pair of rows is streamed.
        if (stream && (reinterpret_cast<quintptr>(d0) | reinterpret_cast<quintptr>(d1)) % 16 == 0)
            x = Widen2<true>(s, d0, d1, w);
        else
            x = Widen2<false>(s, d0, d1, w);
#endif
        for (; x < w; ++x)
            d0[2 * x] = d0[2 * x + 1] = d1[2 * x] = d1[2 * x + 1] = FieldColors[s[x]];
    }
#ifdef __SSE2__
    if (stream)
        _mm_sfence(); // the streamed rows are complete before the engine reads them
#endif
}

// Each field pixel becomes a scale x scale block: the first row of a block is
// widened pixel by pixel, the others are copies of it.
void Enlarge(const QImage &codes, QImage &dst, int scale)
{
    if (scale == 2) {
        Enlarge2(codes, dst);
        return;
    }
    const int w = codes.width();
    const qsizetype rowBytes = qsizetype(w) * scale * 4;
    for (int y = 0; y < codes.height(); ++y) {
        const uchar *s = codes.constScanLine(y);
        QRgb *d = RowOf(dst, y * scale);
        for (int x = 0; x < w; ++x) {
            const QRgb c = FieldColors[s[x]];
            for (int k = 0; k < scale; ++k)
                d[x * scale + k] = c;
        }
        for (int k = 1; k < scale; ++k)
            std::memcpy(dst.scanLine(y * scale + k), d, rowBytes);
    }
}

} // namespace

void ScaledField::Draw(QPainter &p, const Field &field, qreal dpr, QRect exposed)
{
    const QImage &codes = field.Codes();
    if (codes.isNull())
        return;
    const int scale = static_cast<int>(std::lround(dpr));
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);

    if (scale == dpr && scale >= 2) {
        band_ = QImage();
        if (scaled_.size() != codes.size() * scale || sourceKey_ != codes.cacheKey()) {
            if (scaled_.size() != codes.size() * scale)
                scaled_ = QImage(codes.size() * scale, QImage::Format_RGB32);
            Enlarge(codes, scaled_, scale);
            scaled_.setDevicePixelRatio(scale);
            sourceKey_ = codes.cacheKey();
        }
        p.drawImage(QPoint(0, 0), scaled_);
        return;
    }
    scaled_ = QImage();
    sourceKey_ = 0;

    if (scale != dpr) {
        // Fractional ratios have no exact block per pixel; Qt's scaling
        // decides which device pixel shows which field pixel, as it would
        // for any image.
        band_ = QImage();
        QImage colours(codes.size(), QImage::Format_RGB32);
        ToColours(codes, colours, 0, codes.height());
        p.drawImage(QPoint(0, 0), colours);
        return;
    }

    const int w = codes.width();
    if (band_.width() != w)
        band_ = QImage(w, BandRows, QImage::Format_RGB32);
    const QRect area = exposed.isNull() ? codes.rect() : exposed & codes.rect();
    for (int y = area.top(); y <= area.bottom(); y += BandRows) {
        const int rows = std::min(BandRows, area.bottom() + 1 - y);
        for (int k = 0; k < rows; ++k)
            ToColours(codes.constScanLine(y + k) + area.left(), RowOf(band_, k) + area.left(), area.width());
        p.drawImage(QPoint(area.left(), y), band_, QRect(area.left(), 0, area.width(), rows));
    }
}
