#include "showfield.h"

#include "field.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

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

// n codes as n pixels.
Q_ALWAYS_INLINE void ColourRow(const uchar *codes, QRgb *out, int n)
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

// n codes, each as two pixels side by side.
Q_ALWAYS_INLINE void DoubledRow(const uchar *codes, QRgb *out, int n)
{
    int x = 0;
#ifdef __SSE2__
    for (; x + 16 <= n; x += 16) {
        __m128i v[4];
        Colours16(codes + x, v);
        for (int i = 0; i < 4; ++i) {
            QRgb *d = out + 2 * (x + 4 * i);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi32(v[i], v[i]));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 4), _mm_unpackhi_epi32(v[i], v[i]));
        }
    }
#endif
    for (; x < n; ++x)
        out[2 * x] = out[2 * x + 1] = FieldColors[codes[x]];
}

// Where the field lies on the device: along each axis, device pixel p shows
// field pixel floor((p - origin) / scale), the pixel a pointer at p names
// (Qt reports it at p / ratio, less the widget's offset, and the game floors).
struct Placement
{
    QPointF origin;
    qreal scale;

    int FieldX(int px) const { return static_cast<int>(std::floor((px - origin.x()) / scale)); }
    int FieldY(int py) const { return static_cast<int>(std::floor((py - origin.y()) / scale)); }
    // A whole origin and ratio 1 or 2, which have loops of their own.
    int WholeRatio() const
    {
        const bool whole = origin.x() == std::floor(origin.x()) && origin.y() == std::floor(origin.y());
        return whole && (scale == 1 || scale == 2) ? static_cast<int>(scale) : 0;
    }
};

// The device pixels, along one axis, that show field pixels first ... last:
// from the exact bounds, then nudged until the mapping itself agrees.
std::pair<int, int> DeviceSpan(qreal origin, qreal scale, int first, int last)
{
    const auto field = [=](int p) { return std::floor((p - origin) / scale); };
    int lo = static_cast<int>(std::ceil(origin + first * scale));
    while (field(lo - 1) >= first)
        --lo;
    while (field(lo) < first)
        ++lo;
    int hi = static_cast<int>(std::ceil(origin + (last + 1) * scale)) - 1;
    while (field(hi + 1) <= last)
        ++hi;
    while (field(hi) > last)
        --hi;
    return {lo, hi};
}

// Device rect r at ratio 1.
CONVERSION_CLONES void ShowAt1(const QImage &codes, QImage &device, QPoint origin, QRect r)
{
    for (int py = r.top(); py <= r.bottom(); ++py)
        ColourRow(codes.constScanLine(py - origin.y()) + (r.left() - origin.x()), RowOf(device, py) + r.left(),
                  r.width());
}

// Device rect r at ratio 2, with a half block by hand wherever r cuts
// through one. Each device row is written on its own, converting every field
// row twice: one run of ordinary stores at a time measured faster than
// writing both rows of a block in one pass, with streaming stores or without
// (docs/performance.md).
CONVERSION_CLONES void ShowAt2(const QImage &codes, QImage &device, QPoint origin, QRect r)
{
    for (int py = r.top(); py <= r.bottom(); ++py) {
        const uchar *s = codes.constScanLine((py - origin.y()) / 2);
        QRgb *d = RowOf(device, py);
        int px = r.left();
        if ((px - origin.x()) % 2 != 0) {
            d[px] = FieldColors[s[(px - origin.x()) / 2]];
            ++px;
        }
        const int blocks = (r.right() + 1 - px) / 2;
        DoubledRow(s + (px - origin.x()) / 2, d + px, blocks);
        px += 2 * blocks;
        if (px <= r.right())
            d[px] = FieldColors[s[(px - origin.x()) / 2]];
    }
}

// Device rect r at any other ratio or origin: a device row is made once for
// each field row, then copied to every device row that shows it.
void ShowScaled(const QImage &codes, QImage &device, const Placement &at, QRect r)
{
    std::vector<int> column(size_t(r.width()));
    for (int i = 0; i < r.width(); ++i)
        column[size_t(i)] = at.FieldX(r.left() + i);
    std::vector<QRgb> row(size_t(r.width()));
    int made = -1;
    for (int py = r.top(); py <= r.bottom(); ++py) {
        const int y = at.FieldY(py);
        if (y != made) {
            const uchar *s = codes.constScanLine(y);
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = FieldColors[s[column[i]]];
            made = y;
        }
        std::memcpy(RowOf(device, py) + r.left(), row.data(), row.size() * sizeof(QRgb));
    }
}

// The image a painter paints on, when the field may be written into it
// directly: there the raster engine would draw an opaque image as a plain
// copy of its pixels, clipped to the engine's system clip (what a widget's
// paint event may touch). Null when anything else would change those pixels
// or where they go: a clip of the painter's own, opacity, a blending mode, a
// rotation or mirroring, or a format that stores colours otherwise.
QImage *WritableDevice(QPainter &p)
{
    QPaintEngine *engine = p.paintEngine();
    if (!p.isActive() || !engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return nullptr;
    }
    // Writing into a shared image would change its other copies; the engine
    // detached it when painting began, so this is the rare case of a copy
    // taken meanwhile.
    if (!image->isDetached())
        return nullptr;
    if (p.hasClipping() || p.opacity() != 1.0
        || (p.compositionMode() != QPainter::CompositionMode_SourceOver
            && p.compositionMode() != QPainter::CompositionMode_Source))
        return nullptr;
    const QTransform &t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || !(t.m11() > 0))
        return nullptr;
    return image;
}

} // namespace

void ShowField(QPainter &p, const Field &field, QRect exposed)
{
    const QImage &codes = field.Codes();
    const QRect shown = exposed.isNull() ? codes.rect() : exposed & codes.rect();
    if (shown.isEmpty())
        return;

    QImage *device = WritableDevice(p);
    const QTransform &t = p.deviceTransform();
    const Placement at{QPointF(t.dx(), t.dy()), t.m11()};
    // Far beyond any device, the spans below would overflow.
    constexpr qreal Far = 1 << 28;
    if (device
        && (std::abs(at.origin.x()) > Far || std::abs(at.origin.y()) > Far
            || codes.width() * at.scale > Far || codes.height() * at.scale > Far))
        device = nullptr;

    if (!device) {
        QImage colours(shown.size(), QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); ++y)
            ColourRow(codes.constScanLine(shown.top() + y) + shown.left(), RowOf(colours, y), shown.width());
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(shown.topLeft(), colours);
        p.restore();
        return;
    }

    const auto [left, right] = DeviceSpan(at.origin.x(), at.scale, shown.left(), shown.right());
    const auto [top, bottom] = DeviceSpan(at.origin.y(), at.scale, shown.top(), shown.bottom());
    const QRect span = QRect(QPoint(left, top), QPoint(right, bottom)) & device->rect();
    QRegion area = p.paintEngine()->systemClip();
    area = area.isEmpty() ? QRegion(span) : area & span;

    const int whole = at.WholeRatio();
    const QPoint origin = at.origin.toPoint();
    for (const QRect &r : area) {
        if (whole == 1)
            ShowAt1(codes, *device, origin, r);
        else if (whole == 2)
            ShowAt2(codes, *device, origin, r);
        else
            ShowScaled(codes, *device, at, r);
    }
}
