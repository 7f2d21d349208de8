// Painting the field and reading it back: the hit tests see exactly what is drawn.
#include "field.h"
#include "level.h"
#include "path.h"
#include "random.h"

#include <QtTest>
#include <queue>
#include <set>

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

// Can the pointer go from `from` to a prize pixel through positions the game
// accepts, one pixel step at a time?
bool prizeReachable(const Field &f, QPoint from)
{
    std::set<std::pair<int, int>> seen;
    std::queue<QPoint> todo;
    todo.push(from);
    seen.insert({from.x(), from.y()});
    while (!todo.empty()) {
        const QPoint p = todo.front();
        todo.pop();
        const MoveVerdict v = f.Judge(p.x(), p.y());
        if (v == MoveVerdict::Prize)
            return true;
        if (v == MoveVerdict::OffPath)
            continue;
        for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + d;
            if (seen.insert({q.x(), q.y()}).second)
                todo.push(q);
        }
    }
    return false;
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
                QVERIFY2(prizeReachable(f, QPoint(lines[0].X1, lines[0].Y1)),
                         qPrintable(QString("seed %1, prize %2").arg(seed).arg(i + 1)));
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
