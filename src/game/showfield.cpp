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

// At ratio 2, beyond this many bytes written in one paint the device's pixels
// cannot stay in the caches until the frame is shown, and streaming them past
// the caches is faster; below it, slower. At ratio 1, where every device pixel
// is converted (at ratio 2 one conversion serves four), streaming measured
// slower even for a 4K frame (33 MB, paired runs in one process): it never
// streams.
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

bool Aligned(const void *p)
{
    return reinterpret_cast<quintptr>(p) % 16 == 0;
}

// Four pixels to d[0..3]. A streaming store (d 16-byte aligned) does not read
// the line it fills into the caches first.
template <bool Stream>
Q_ALWAYS_INLINE void Put4(QRgb *d, __m128i v)
{
    if constexpr (Stream)
        _mm_stream_si128(reinterpret_cast<__m128i *>(d), v);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), v);
}

// The codes from x up to the last whole 16 before n, each as two pixels side
// by side, in two rows at once; returns where it stopped.
template <bool Stream>
Q_ALWAYS_INLINE int Doubled(const uchar *codes, QRgb *d0, QRgb *d1, int x, int n)
{
    for (; x + 16 <= n; x += 16) {
        __m128i v[4];
        Colours16(codes + x, v);
        for (int i = 0; i < 4; ++i) {
            const __m128i lo = _mm_unpacklo_epi32(v[i], v[i]);
            const __m128i hi = _mm_unpackhi_epi32(v[i], v[i]);
            QRgb *e0 = d0 + 2 * (x + 4 * i);
            QRgb *e1 = d1 + 2 * (x + 4 * i);
            Put4<Stream>(e0, lo);
            Put4<Stream>(e0 + 4, hi);
            Put4<Stream>(e1, lo);
            Put4<Stream>(e1 + 4, hi);
        }
    }
    return x;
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

// n codes, each as two pixels side by side, in both rows d0 and d1 (the same
// row when only one is wanted).
Q_ALWAYS_INLINE void DoubledRow(const uchar *codes, QRgb *d0, QRgb *d1, int n, [[maybe_unused]] bool stream)
{
    int x = 0;
#ifdef __SSE2__
    // A block of two pixels is 8 bytes: rows that are both 8 bytes short of
    // 16 get there after one block by hand; rows off by other amounts, or
    // off from each other, are not streamed.
    if (stream && n > 0 && !Aligned(d0) && Aligned(d0 + 2) && !Aligned(d1) && Aligned(d1 + 2)) {
        d0[0] = d0[1] = d1[0] = d1[1] = FieldColors[codes[0]];
        x = 1;
    }
    if (stream && Aligned(d0 + 2 * x) && Aligned(d1 + 2 * x))
        x = Doubled<true>(codes, d0, d1, x, n);
    else
        x = Doubled<false>(codes, d0, d1, x, n);
#endif
    for (; x < n; ++x)
        d0[2 * x] = d0[2 * x + 1] = d1[2 * x] = d1[2 * x + 1] = FieldColors[codes[x]];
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

// Device rect r at ratio 2: both device rows of a field row from one reading
// of it, with a half block by hand wherever r cuts through one.
CONVERSION_CLONES void ShowAt2(const QImage &codes, QImage &device, QPoint origin, QRect r, bool stream)
{
    int py = r.top();
    while (py <= r.bottom()) {
        const bool pair = (py - origin.y()) % 2 == 0 && py < r.bottom();
        QRgb *d0 = RowOf(device, py);
        QRgb *d1 = pair ? RowOf(device, py + 1) : d0;
        const uchar *s = codes.constScanLine((py - origin.y()) / 2);
        int px = r.left();
        if ((px - origin.x()) % 2 != 0) {
            d0[px] = d1[px] = FieldColors[s[(px - origin.x()) / 2]];
            ++px;
        }
        const int blocks = (r.right() + 1 - px) / 2;
        DoubledRow(s + (px - origin.x()) / 2, d0 + px, d1 + px, blocks, stream);
        px += 2 * blocks;
        if (px <= r.right())
            d0[px] = d1[px] = FieldColors[s[(px - origin.x()) / 2]];
        py += pair ? 2 : 1;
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
    qsizetype bytes = 0;
    for (const QRect &r : area)
        bytes += qsizetype(r.width()) * r.height() * qsizetype(sizeof(QRgb));
    const bool stream = whole == 2 && bytes > StreamAbove;
    const QPoint origin = at.origin.toPoint();
    for (const QRect &r : area) {
        if (whole == 1)
            ShowAt1(codes, *device, origin, r);
        else if (whole == 2)
            ShowAt2(codes, *device, origin, r, stream);
        else
            ShowScaled(codes, *device, at, r);
    }
#ifdef __SSE2__
    if (stream)
        _mm_sfence(); // the streamed pixels are in memory before the frame is shown
#endif
}
