// Painting the field and reading it back: the hit tests see exactly what is drawn.
#include "field.h"
#include "level.h"
#include "path.h"
#include "pathcheck.h"
#include "random.h"
#include "rounding.h"
#include "showfield.h"

#include <QPainter>
#include <QPicture>
#include <QTest>

namespace {

int countColour(const Field &f, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < f.Size().height(); ++y)
        for (int x = 0; x < f.Size().width(); ++x)
            n += f.Pixel(x, y) == colour;
    return n;
}

// Largest distance from (cx, cy) of a pixel of `colour`, measured to the
// pixel's centre (the prize is centred on the corner (cx, cy)).
double reach(const Field &f, QRgb colour, int cx, int cy)
{
    double best = -1;
    for (int y = 0; y < f.Size().height(); ++y)
        for (int x = 0; x < f.Size().width(); ++x)
            if (f.Pixel(x, y) == colour)
                best = std::max(best, std::hypot(x + 0.5 - cx, y + 0.5 - cy));
    return best;
}

// A whole level of `width` from the generator on a field of `size` laid out
// as the main window's, or, for seed 0, two segments across the whole field
// (for fields too small for the generator).
TLines levelLines(QSize size, int width, int seed)
{
    if (seed == 0)
        return {TLine{-5, 3, size.width() + 5, size.height() - 4, width},
                TLine{size.width() + 5, size.height() - 4, size.width() / 3, size.height() / 2, width}};
    RandSeed(quint64(seed));
    TLines lines;
    QPoint last(-500, -500);
    const PathGeometry g{QRect(374, 89, 75, 39), QRect(QPoint(8, 25), size)};
    for (int i = 0; i < LinesOnLevel; ++i)
        AddLine(lines, g, width, last);
    return lines;
}

// The field as it was painted before it held codes: the same shapes in their
// colours, in one pass on a 32-bit image.
QImage paintedInColours(QSize size, const TLines &lines, double prizeRatio)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(FieldColor);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor::fromRgb(PathColor));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    for (const TLine &line : lines) {
        pen.setWidth(line.Width);
        p.setPen(pen);
        p.drawLine(QPoint(line.X1, line.Y1), QPoint(line.X2, line.Y2));
    }
    const TLine &last = lines.back();
    const int r = static_cast<int>(RoundHalfEven(last.Width * prizeRatio));
    const double ring = std::max(last.Width, 1);
    const QPointF centre(last.X2, last.Y2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(PathColor));
    p.drawEllipse(centre, r + ring / 2, r + ring / 2);
    if (r - ring / 2 > 0) {
        p.setBrush(QColor::fromRgb(PrizeColor));
        p.drawEllipse(centre, r - ring / 2, r - ring / 2);
    }
    if (last.Width < 2 && r >= last.Width) {
        p.fillRect(QRect(last.X2 - 2, last.Y2 - 2, 4, 4), QColor::fromRgb(PathColor));
        p.fillRect(QRect(last.X2 - 1, last.Y2 - 1, 2, 2), QColor::fromRgb(PrizeColor));
    }
    return image;
}

// What nothing in the field is painted in; the device shows it wherever the
// field was not drawn.
constexpr QRgb Untouched = 0xFF123456;

// How the field is put on the device: at ratio `dpr`, its origin at the
// logical point `offset`, only `exposed` of it, and a clip of the painter's
// own (logical, before the offset) when `clip` is not null.
struct Showing
{
    qreal dpr = 1;
    QPointF offset;
    QRect exposed;
    QRect clip;
};

// A device of the showing's ratio with two logical pixels of room to the
// right and below the field, filled with Untouched.
QImage deviceFor(const Field &f, qreal dpr)
{
    QImage device((QSizeF(f.Size() + QSize(2, 2)) * dpr).toSize(), QImage::Format_RGB32);
    device.setDevicePixelRatio(dpr);
    device.fill(Untouched);
    return device;
}

// Compares every device pixel with the field pixel a pointer there names: its
// logical position (the device position divided by the ratio) less the
// offset, floored. Pixels outside the field, the exposed part or the clip
// must stay Untouched. Returns the first difference, or an empty string.
QString mismatchOn(const QImage &device, const Field &f, const Showing &s)
{
    const QRectF clip = s.clip.isNull() ? QRectF(device.rect())
                                        : QRectF(QPointF(s.clip.topLeft()) * s.dpr, QSizeF(s.clip.size()) * s.dpr);
    const QRect exposed = s.exposed.isNull() ? QRect(QPoint(0, 0), f.Size()) : s.exposed;
    for (int py = 0; py < device.height(); ++py) {
        const int y = int(std::floor(py / s.dpr - s.offset.y()));
        const auto *row = reinterpret_cast<const QRgb *>(device.constScanLine(py));
        for (int px = 0; px < device.width(); ++px) {
            const int x = int(std::floor(px / s.dpr - s.offset.x()));
            const QRgb tested = f.Pixel(x, y);
            const bool drawn = tested != OutsideColor && exposed.contains(x, y) && clip.contains(px + 0.5, py + 0.5);
            const QRgb expected = drawn ? tested : Untouched;
            if (row[px] != expected)
                return QStringLiteral("device pixel %1,%2 (field %3,%4) at ratio %5 shows %6, expected %7")
                    .arg(px).arg(py).arg(x).arg(y).arg(s.dpr).arg(row[px], 8, 16).arg(expected, 8, 16);
        }
    }
    return {};
}

// Shows the field as the game box does and compares what the device shows.
QString shownMismatch(const Field &f, const Showing &s)
{
    QImage device = deviceFor(f, s.dpr);
    {
        QPainter p(&device);
        if (!s.clip.isNull())
            p.setClipRect(s.clip);
        p.translate(s.offset);
        ShowField(p, f, s.exposed);
    }
    return mismatchOn(device, f, s);
}

} // namespace

class TestField : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyTheThreeColours()
    {
        RandSeed(3);
        TLines lines;
        QPoint last(-500, -500);
        const PathGeometry g{QRect(374, 89, 75, 39), QRect(8, 25, 624, 415)};
        for (int i = 0; i < LinesOnLevel; ++i)
            AddLine(lines, g, 21, last);
        Field f;
        f.Paint(QSize(624, 415), lines, 1.0);
        QCOMPARE(f.Size(), QSize(624, 415));
        const int all = 624 * 415;
        QCOMPARE(countColour(f, FieldColor) + countColour(f, PathColor) + countColour(f, PrizeColor), all);
        QCOMPARE(f.Pixel(lines[0].X1, lines[0].Y1), PathColor);
        QCOMPARE(f.Pixel(last.x(), last.y()), PrizeColor);
    }

    void paintsWhatColoursPainted_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("ratio");
        const QSize design(624, 415);
        QTest::newRow("level 1, small prize") << design << 50 << 1 << 0.1;
        QTest::newRow("level 1, full prize") << design << 50 << 2 << 0.9999999999999999;
        QTest::newRow("level 30") << design << LevelLineWidthFor(29) << 3 << 0.5;
        QTest::newRow("two pixels wide") << design << 2 << 4 << 0.9999999999999999;
        QTest::newRow("one pixel wide") << design << 1 << 5 << 0.9999999999999999;
        QTest::newRow("zero wide") << design << 0 << 6 << 0.9999999999999999;
        QTest::newRow("4K, level 1") << QSize(3840, 2160) << 50 << 7 << 0.5;
        // Heights around the rows Field paints at a time.
        for (int height : {1, 89, 90, 91, 179, 181})
            for (int width : {1, 12})
                QTest::addRow("%d rows, %d wide", height, width) << QSize(97, height) << width << 0 << 0.5;
    }
    void paintsWhatColoursPainted()
    {
        // The codes are painted with the shapes the colours were painted
        // with; every pixel must read back as the colour it had then.
        QFETCH(QSize, size);
        QFETCH(int, width);
        QFETCH(int, seed);
        QFETCH(double, ratio);
        const TLines lines = levelLines(size, width, seed);
        Field f;
        f.Paint(size, lines, ratio);
        QCOMPARE(f.Codes().format(), QImage::Format_Grayscale8);
        const QImage reference = paintedInColours(size, lines, ratio);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (f.Pixel(x, y) != reference.pixel(x, y))
                    QFAIL(qPrintable(QString("pixel %1,%2 reads %3, was painted %4")
                                         .arg(x).arg(y).arg(f.Pixel(x, y), 8, 16).arg(reference.pixel(x, y), 8, 16)));
    }

    void shownPixelsAreTestedPixels_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QRect>("exposed");
        for (qreal dpr : {1.0, 2.0, 3.0, 1.5}) {
            // Widths with a remainder after the 16 pixels converted at a
            // time, a single row and a single column.
            for (QSize size : {QSize(37, 1), QSize(37, 33), QSize(1, 20), QSize(624, 415)})
                QTest::addRow("%dx%d at %g", size.width(), size.height(), dpr) << size << dpr << QPointF() << QRect();
        }
        // Where the widget sits in its window: whole device pixels or not,
        // blocks cut at the device's edges (with an origin half a pixel off at
        // ratio 2, and fields reaching past the device).
        const QSize small(37, 33);
        QTest::newRow("at 2, half a pixel in") << small << 2.0 << QPointF(0.5, 0.5) << QRect();
        QTest::newRow("at 2, half a pixel out") << small << 2.0 << QPointF(-0.5, -0.5) << QRect();
        QTest::newRow("at 2, past the device") << small << 2.0 << QPointF(2.5, 3.5) << QRect();
        QTest::newRow("at 2, whole offset") << small << 2.0 << QPointF(3, 5) << QRect();
        QTest::newRow("at 1, whole offset") << small << 1.0 << QPointF(-3, 5) << QRect();
        QTest::newRow("at 1, a part offset") << small << 1.0 << QPointF(0.5, 0.25) << QRect();
        QTest::newRow("at 1.5, as in the window") << QSize(624, 415) << 1.5 << QPointF(8, 25) << QRect();
        QTest::newRow("at 3, whole offset") << small << 3.0 << QPointF(1, 1) << QRect();
        // Only the exposed part.
        for (qreal dpr : {1.0, 2.0, 1.5})
            QTest::addRow("exposed part at %g", dpr) << small << dpr << QPointF(1, 2) << QRect(5, 7, 20, 3);
        QTest::newRow("exposed beyond the field") << small << 2.0 << QPointF() << QRect(30, -4, 20, 10);
    }
    void shownPixelsAreTestedPixels()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, dpr);
        QFETCH(QPointF, offset);
        QFETCH(QRect, exposed);
        Field f;
        f.Paint(size, levelLines(size, 9, 0), 0.9999999999999999);
        const QString mismatch = shownMismatch(f, Showing{dpr, offset, exposed, QRect()});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void shownThroughOtherPainters_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<bool>("recorded");
        for (qreal dpr : {1.0, 2.0}) {
            QTest::addRow("clipped by the painter at %g", dpr) << dpr << false;
            QTest::addRow("recorded, then played at %g", dpr) << dpr << true;
        }
    }
    void shownThroughOtherPainters()
    {
        // Painters the field is not written into directly: one with a clip
        // of its own, and a recording. They draw the same pixels.
        QFETCH(qreal, dpr);
        QFETCH(bool, recorded);
        const QSize size(37, 33);
        Field f;
        f.Paint(size, levelLines(size, 9, 0), 0.9999999999999999);
        Showing s{dpr, QPointF(1, 2), QRect(), QRect()};
        QImage device = deviceFor(f, dpr);
        if (recorded) {
            QPicture picture;
            {
                QPainter p(&picture);
                p.translate(s.offset);
                ShowField(p, f);
            }
            QPainter p(&device);
            p.drawPicture(0, 0, picture);
        } else {
            s.clip = QRect(4, 3, 25, 17);
            QPainter p(&device);
            p.setClipRect(s.clip);
            p.translate(s.offset);
            ShowField(p, f);
        }
        const QString mismatch = mismatchOn(device, f, s);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void shownFieldFollowsRepaints_data()
    {
        QTest::addColumn<qreal>("dpr");
        for (qreal dpr : {1.0, 2.0, 3.0, 1.5})
            QTest::addRow("ratio %g", dpr) << dpr;
    }
    void shownFieldFollowsRepaints()
    {
        // Nothing shown may come from an earlier picture: a repaint of the
        // same size, and a change of ratio, show the field as it is now.
        QFETCH(qreal, dpr);
        const QSize size(200, 150);
        const Showing now{dpr, QPointF(), QRect(), QRect()};
        Field f;
        f.Paint(size, {TLine{0, 0, 200, 150, 20}}, 0.5);
        QVERIFY2(shownMismatch(f, now).isEmpty(), qPrintable(shownMismatch(f, now)));
        f.Paint(size, {TLine{200, 0, 0, 150, 20}}, 0.5);
        QVERIFY2(shownMismatch(f, now).isEmpty(), qPrintable(shownMismatch(f, now)));
        const Showing flat{1.0, QPointF(), QRect(), QRect()};
        QVERIFY2(shownMismatch(f, flat).isEmpty(), qPrintable(shownMismatch(f, flat)));
        f.Paint(size, {TLine{100, 0, 100, 150, 20}}, 0.5);
        QVERIFY2(shownMismatch(f, now).isEmpty(), qPrintable(shownMismatch(f, now)));
    }

    void outsideReadsAsNoColour_data()
    {
        QTest::addColumn<QPoint>("p");
        QTest::newRow("left") << QPoint(-1, 10);
        QTest::newRow("top") << QPoint(10, -1);
        QTest::newRow("right") << QPoint(100, 10);
        QTest::newRow("bottom") << QPoint(10, 80);
        QTest::newRow("far") << QPoint(INT_MIN, INT_MAX);
    }
    void outsideReadsAsNoColour()
    {
        QFETCH(QPoint, p);
        Field f;
        // A path wider than the field: every inside pixel is path.
        f.Paint(QSize(100, 80), {TLine{0, 40, 100, 40, 400}}, 0.0);
        const QRgb c = f.Pixel(p.x(), p.y());
        QCOMPARE(c, OutsideColor);
        QVERIFY(c != FieldColor && c != PathColor && c != PrizeColor);
    }

    void prizeGrows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("radius");
        QTest::newRow("50 at 0.1") << 50 << 0.1 << 5;
        QTest::newRow("50 at 0.5") << 50 << 0.5 << 25;
        QTest::newRow("50 at 1.0") << 50 << 0.9999999999999999 << 50;
        QTest::newRow("12 at 0.1") << 12 << 0.1 << 1;
        QTest::newRow("12 at 0.5") << 12 << 0.5 << 6;
        QTest::newRow("12 at 1.0") << 12 << 0.9999999999999999 << 12;
    }
    void prizeGrows()
    {
        QFETCH(int, width);
        QFETCH(double, ratio);
        QFETCH(int, radius);
        // A short segment pointing away, so that near its end only the prize
        // is path-coloured on the far side.
        const int cx = 200, cy = 150;
        Field f;
        f.Paint(QSize(400, 300), {TLine{cx - 3, cy, cx, cy, width}}, ratio);

        // Red only beyond half the width: radius - width / 2 around the end.
        const double red = radius - width / 2.0;
        if (red <= 0) {
            QCOMPARE(countColour(f, PrizeColor), 0);
        } else {
            QVERIFY(qAbs(reach(f, PrizeColor, cx, cy) - red) <= 1.0);
            QCOMPARE(f.Pixel(cx, cy), PrizeColor);
            QCOMPARE(f.Pixel(cx - 1, cy - 1), PrizeColor);
        }
        // The grey ring reaches out to radius + width / 2, on the far side of
        // the segment (to the right of the end).
        const int outer = int(radius + width / 2.0);
        QCOMPARE(f.Pixel(cx + outer - 2, cy), PathColor);
        QCOMPARE(f.Pixel(cx + outer + 1, cy), FieldColor);
    }

    void isPathBesideStraightStretches_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("beyond");
        QTest::addColumn<bool>("onPath");
        for (bool vertical : {false, true}) {
            const char *dir = vertical ? "vertical" : "horizontal";
            QTest::addRow("%s, on the outermost pixel", dir) << vertical << 0 << true;
            QTest::addRow("%s, one beyond", dir) << vertical << 1 << true;
            QTest::addRow("%s, two beyond", dir) << vertical << 2 << false;
        }
    }
    void isPathBesideStraightStretches()
    {
        QFETCH(bool, vertical);
        QFETCH(int, beyond);
        QFETCH(bool, onPath);
        Field f;
        const TLine line = vertical ? TLine{100, 20, 100, 180, 12} : TLine{20, 100, 180, 100, 12};
        f.Paint(QSize(200, 200), {line}, 0.0);
        // Find the outermost path pixel from the middle of the stretch outwards.
        int edge = 100;
        while ((vertical ? f.Pixel(edge + 1, 100) : f.Pixel(100, edge + 1)) == PathColor)
            ++edge;
        QVERIFY(edge > 100);
        const int at = edge + beyond;
        const QPoint p = vertical ? QPoint(at, 100) : QPoint(100, at);
        QCOMPARE(f.IsPath(p.x(), p.y()), onPath);
        QCOMPARE(f.Judge(p.x(), p.y()), onPath ? MoveVerdict::OnPath : MoveVerdict::OffPath);
    }

    void borderCountsAsNotPath()
    {
        Field f;
        f.Paint(QSize(100, 80), {TLine{0, 40, 100, 40, 400}}, 0.0);
        QVERIFY(f.IsPath(0, 0));
        QVERIFY(f.IsPath(-1, 40));  // the block still reaches column 0
        QVERIFY(!f.IsPath(-2, 40)); // all nine pixels outside
        QVERIFY(f.IsPath(100, 79));
        QVERIFY(!f.IsPath(101, 40));
        QVERIFY(!f.IsPath(50, 81));
    }

    void ringIsPathAndOnlyRedIsPrize()
    {
        Field f;
        const int cx = 200, cy = 150;
        f.Paint(QSize(400, 300), {TLine{100, cy, cx, cy, 50}}, 0.9999999999999999);
        QCOMPARE(f.Judge(cx, cy), MoveVerdict::Prize);
        QCOMPARE(f.Judge(cx + 20, cy), MoveVerdict::Prize);
        QCOMPARE(f.Judge(cx + 30, cy), MoveVerdict::OnPath); // on the ring
        QCOMPARE(f.Judge(cx, cy - 70), MoveVerdict::OnPath); // ring, above the end
        QCOMPARE(f.Judge(cx + 80, cy), MoveVerdict::OffPath);
        // A red pixel beside the pointer does not count: only the one under it.
        int x = cx;
        while (f.Pixel(x + 1, cy) == PrizeColor)
            ++x;
        QCOMPARE(f.Judge(x + 1, cy), MoveVerdict::OnPath);
    }

    void everyLevelCanBeWon_data()
    {
        QTest::addColumn<int>("level");
        for (int level : {0, 9, 57, 97, 98, 296, 297, 1000, INT_MAX})
            QTest::addRow("level %d", level) << level;
    }
    void everyLevelCanBeWon()
    {
        QFETCH(int, level);
        const int width = LevelLineWidthFor(level);
        const PathGeometry g{QRect(374, 89, 75, 39), QRect(8, 25, 624, 415)};
        for (int seed = 1; seed <= 5; ++seed) {
            RandSeed(seed);
            TLines lines;
            QPoint last(-500, -500);
            for (int i = 0; i < LinesOnLevel; ++i) {
                AddLine(lines, g, width, last);
                Field f;
                f.Paint(QSize(624, 415), lines, 0.9999999999999999);
                // From the path's start, in four-way steps, the stricter walk.
                const QPoint start(lines[0].X1, lines[0].Y1);
                const QString where = QString("seed %1, prize %2").arg(seed).arg(i + 1);
                const MoveVerdict there = f.Judge(start.x(), start.y());
                QVERIFY2(there != MoveVerdict::OffPath, qPrintable(where));
                QVERIFY2(there == MoveVerdict::Prize
                             || !pathcheck::routeToPrize(f, start, pathcheck::Steps::FourWay).isEmpty(),
                         qPrintable(where));
            }
        }
    }

    void repaintFollowsTheSize()
    {
        Field f;
        const TLines lines{TLine{10, 10, 50, 50, 8}};
        f.Paint(QSize(100, 100), lines, 1.0);
        f.Paint(QSize(300, 200), lines, 1.0);
        QCOMPARE(f.Size(), QSize(300, 200));
        QCOMPARE(f.Pixel(299, 199), FieldColor);
        QCOMPARE(f.Pixel(300, 199), OutsideColor);
        f.Paint(QSize(0, 0), lines, 1.0);
        QCOMPARE(f.Pixel(0, 0), OutsideColor);
    }
};

QTEST_GUILESS_MAIN(TestField)
#include "test_field.moc"
