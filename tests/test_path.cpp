// The path generator and the width rule, without a window.
#include "level.h"
#include "pathcheck.h"
#include "path.h"
#include "random.h"
#include "rounding.h"

#include <QTest>
#include <cmath>
#include <numbers>

namespace {

// The design layout at 96 dpi: Start button and play field in client pixels.
const PathGeometry Design{QRect(374, 89, 75, 39), QRect(8, 25, 624, 415)};

// Only the size varies; the button and the field's top left corner stay as in Design. That is why
// levelInvariants can expect the same first start point, (403, 83), for every field size.
PathGeometry withField(QSize size)
{
    return {Design.StartBtn, QRect(Design.GameBox.topLeft(), size)};
}

// Draws from the shared random stream without seeding it, so a caller that needs a repeatable
// level must call RandSeed first.
TLines makeLevel(const PathGeometry &g, int width, int segments, int *attempts = nullptr)
{
    TLines lines;
    // AddLine reads this as the previous end and writes the new one back. Starting at -500 puts it
    // more than 50 px from any end inside the field, so the distance rule cannot reject the first
    // segment.
    QPoint last(-500, -500);
    int total = 0;
    for (int i = 0; i < segments; ++i)
        total += AddLine(lines, g, width, last);
    if (attempts)
        *attempts = total;
    return lines;
}

} // namespace

// Qt Test runs each private slot by name, and a slot X with a partner X_data runs once per row of
// that table. The random stream is shared by all slots, so each one that draws from it seeds it
// first.
class TestPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundsHalfToEven_data()
    {
        QTest::addColumn<double>("x");
        // Qt Test checks the exact type of every value streamed into a row, hence the LL suffixes
        // on the expected values.
        QTest::addColumn<long long>("expected");
        QTest::newRow("12.5") << 12.5 << 12LL;
        QTest::newRow("37.5") << 37.5 << 38LL;
        QTest::newRow("0.5") << 0.5 << 0LL;
        QTest::newRow("1.5") << 1.5 << 2LL;
        QTest::newRow("2.5") << 2.5 << 2LL;
        QTest::newRow("-0.5") << -0.5 << 0LL;
        QTest::newRow("-1.5") << -1.5 << -2LL;
        QTest::newRow("-2.5") << -2.5 << -2LL;
        QTest::newRow("2.4999") << 2.4999 << 2LL;
        QTest::newRow("2.5001") << 2.5001 << 3LL;
        QTest::newRow("-7.6") << -7.6 << -8LL;
        QTest::newRow("0.9999999999999999") << 0.9999999999999999 << 1LL;
    }
    void roundsHalfToEven()
    {
        QFETCH(double, x);
        QFETCH(long long, expected);
        QCOMPARE(RoundHalfEven(x), expected);
    }

    void widthPerLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("width");
        // The entries follow 150 / (n + 3). The two 12s arise differently: level 9 gives 12.5, a
        // tie that goes down to even, while level 10 gives about 11.54 and rounds up.
        const int first[] = {50, 38, 30, 25, 21, 19, 17, 15, 14, 12, 12, 11, 10, 9, 9, 8, 8, 8, 7, 7};
        for (int level = 0; level < 20; ++level)
            QTest::addRow("level %d", level) << level << first[level];
        // Ties go to the even neighbour.
        QTest::newRow("tie 57: 2.5") << 57 << 2;
        QTest::newRow("tie 97: 1.5") << 97 << 2;
        QTest::newRow("98: one pixel") << 98 << 1;
        QTest::newRow("296") << 296 << 1;
        QTest::newRow("tie 297: 0.5") << 297 << 0;
        QTest::newRow("1000") << 1000 << 0;
        // Adding 3 to this level would overflow an int, so the row also covers the far end of the
        // argument range.
        QTest::newRow("largest level") << INT_MAX << 0;
    }
    void widthPerLevel()
    {
        QFETCH(int, level);
        QFETCH(int, width);
        QCOMPARE(LevelLineWidthFor(level), width);
    }

    void widthMatchesExactForm()
    {
        // 50 / (n/3 + 1) in doubles must round like the exact 150 / (n + 3)
        // everywhere the tie cases and their neighbours lie.
        for (int n = 0; n < 2000; ++n) {
            const long long num = 150, den = n + 3;
            long long exact = num / den;
            // Comparing twice the remainder with the divisor finds ties without any fractions. For
            // n = 1, 150 / 4 is 37 remainder 2; 2 * 2 equals 4 and 37 is odd, so it becomes 38.
            // For n = 9, 12 remainder 6 is also a tie, but 12 is even and stays.
            const long long rem2 = 2 * (num % den);
            if (rem2 > den || (rem2 == den && exact % 2 != 0))
                ++exact;
            QCOMPARE(LevelLineWidthFor(n), static_cast<int>(exact));
        }
    }

    void captions()
    {
        QCOMPARE(LevelCaption(0), QStringLiteral("Уровень 1"));
        QCOMPARE(LevelCaption(9), QStringLiteral("Уровень 10"));
        // Levels count from 0 and captions from 1, so the largest level needs a number that no
        // longer fits in a 32-bit int.
        QCOMPARE(LevelCaption(INT_MAX), QStringLiteral("Уровень 2147483648"));
    }

    void firstSegmentStartsUnderStartButton()
    {
        for (int seed = 1; seed <= 50; ++seed) {
            RandSeed(seed);
            const TLines lines = makeLevel(Design, 50, 1);
            QCOMPARE(lines.size(), size_t(1));
            // This is the centre of the Start button relative to the field, with halves truncated:
            // 374 + 37 - 8 = 403 and 89 + 19 - 25 = 83.
            QCOMPARE(QPoint(lines[0].X1, lines[0].Y1), QPoint(403, 83));
        }
    }

    // Replays the generator by hand from its documented rules, every attempt
    // of every segment of a level, rejected candidates included: per attempt
    // Random(n) and Random(length) (only for n > 0), then Random(100) for the
    // turn, Random(2) for its side and Random((n + 2) * 30) for the length.
    void drawsInTheDocumentedOrder()
    {
        const int h = 50 / 2;
        int firstTried = 0, rejected = 0, branchesChecked = 0;
        for (int seed = 1; seed <= 40; ++seed) {
            RandSeed(seed);
            TLines made;
            QPoint last(-500, -500);
            std::vector<int> attempts;
            for (int i = 0; i < LinesOnLevel; ++i)
                attempts.push_back(AddLine(made, Design, 50, last));

            // Reseeding rewinds the stream, so the replay sees the same numbers AddLine did. One
            // draw too many, too few or out of order shifts everything after it and shows up as a
            // different segment or attempt count.
            RandSeed(seed);
            TLines replayed;
            QPoint replayedLast(-500, -500);
            for (int n = 0; n < LinesOnLevel; ++n) {
                TLine candidate;
                int tries = 0;
                // A rejected candidate is dropped whole: the next try draws the parent segment and
                // the point on it again, not just a new angle and length.
                for (bool accepted = false; !accepted;) {
                    ++tries;
                    double base = 0.0;
                    int x1 = 403, y1 = 83;
                    if (n > 0) {
                        const TLine &old = replayed[size_t(Random(n))];
                        const int odx = old.X2 - old.X1, ody = old.Y2 - old.Y1;
                        // atan of the slope, unlike atan2, ignores which way the parent was drawn
                        // and stays within a quarter turn of zero. A vertical parent has no slope
                        // and is handled apart to avoid dividing by zero.
                        base = odx == 0 ? std::numbers::pi / 2 : std::atan(double(ody) / odx);
                        const int oldLength = int(RoundHalfEven(std::sqrt(double(odx) * odx + double(ody) * ody)));
                        // The fraction runs from 0 up to, but not including, 1. The divisor is not
                        // zero because a segment's length is drawn as 80 or more.
                        const double k = double(Random(oldLength)) / oldLength;
                        x1 = int(RoundHalfEven(odx * k + old.X1));
                        y1 = int(RoundHalfEven(ody * k + old.Y1));
                    }
                    // The turn is 40 to 139 degrees off the parent's direction. Angle, side and
                    // length are drawn in separate statements because C++ leaves the order of
                    // calls within one expression largely open.
                    double alpha = (Random(100) + 40) * std::numbers::pi / 180.0;
                    if (Random(2) > 0)
                        alpha = -alpha;
                    alpha += base;
                    // Later segments get longer and vary more: n = 0 gives 80..139, n = 1 gives
                    // 95..184.
                    const int length = n * 15 + 80 + Random((n + 2) * 30);
                    candidate = TLine{x1, y1, x1 + int(RoundHalfEven(std::cos(alpha) * length)),
                                      y1 + int(RoundHalfEven(std::sin(alpha) * length)), 50};
                    // The distance is measured from the end of the segment made just before, not
                    // from the parent, and both axes must differ by more than 50.
                    accepted = h < candidate.X2 && candidate.X2 < 624 - h && h < candidate.Y2
                        && candidate.Y2 < 415 - h && std::abs(candidate.X2 - replayedLast.x()) > 50
                        && std::abs(candidate.Y2 - replayedLast.y()) > 50;
                }
                replayed.push_back(candidate);
                // Moves only once a candidate is accepted; rejected ones leave the reference point
                // alone.
                replayedLast = QPoint(candidate.X2, candidate.Y2);
                const QString where = QString("seed %1, segment %2").arg(seed).arg(n);
                QVERIFY2(made[size_t(n)] == candidate, qPrintable(where));
                QVERIFY2(attempts[size_t(n)] == tries, qPrintable(where));
                if (n == 1) {
                    ++branchesChecked;
                    firstTried += tries == 1;
                    rejected += tries > 1;
                }
            }
            QCOMPARE(last, replayedLast);
        }
        // The second segment, the first to branch, was checked both when its
        // first candidate was taken and after rejected ones.
        QCOMPARE(branchesChecked, 40);
        QVERIFY(firstTried > 0);
        QVERIFY(rejected > 0);
    }

    void acceptanceBounds_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QPoint>("last");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<bool>("accepted");
        // Field 624 x 415, width 50: h = 25, ends must lie in 26..598 x 26..389.
        const QPoint far(-500, -500);
        QTest::newRow("on the left margin") << 50 << far << QPoint(25, 200) << false;
        QTest::newRow("just inside left") << 50 << far << QPoint(26, 200) << true;
        QTest::newRow("on the right margin") << 50 << far << QPoint(599, 200) << false;
        QTest::newRow("just inside right") << 50 << far << QPoint(598, 200) << true;
        QTest::newRow("on the top margin") << 50 << far << QPoint(300, 25) << false;
        QTest::newRow("on the bottom margin") << 50 << far << QPoint(300, 390) << false;
        QTest::newRow("just inside bottom") << 50 << far << QPoint(300, 389) << true;
        // Half of 7 is truncated to 3, so 3 is still on the margin and 4 is the first column
        // inside.
        QTest::newRow("odd width margin") << 7 << far << QPoint(3, 200) << false;
        QTest::newRow("odd width inside") << 7 << far << QPoint(4, 200) << true;
        // The other axis is 200 px away in this row and the next, so only the axis at exactly 50
        // can cause the rejection.
        QTest::newRow("x exactly 50 away") << 50 << QPoint(100, 100) << QPoint(150, 300) << false;
        QTest::newRow("y exactly 50 away") << 50 << QPoint(100, 100) << QPoint(300, 150) << false;
        QTest::newRow("both 51 away") << 50 << QPoint(100, 100) << QPoint(151, 151) << true;
        QTest::newRow("both 51 away, negative") << 50 << QPoint(300, 300) << QPoint(249, 249) << true;
    }
    void acceptanceBounds()
    {
        QFETCH(int, width);
        QFETCH(QPoint, last);
        QFETCH(QPoint, end);
        QFETCH(bool, accepted);
        QCOMPARE(AcceptsEnd(Design, width, last, end.x(), end.y()), accepted);
    }

    void levelInvariants_data()
    {
        QTest::addColumn<QSize>("field");
        QTest::addColumn<int>("width");
        QTest::newRow("design, level 1") << QSize(624, 415) << 50;
        QTest::newRow("design, level 10") << QSize(624, 415) << 12;
        QTest::newRow("design, one pixel") << QSize(624, 415) << 1;
        QTest::newRow("design, zero") << QSize(624, 415) << 0;
        QTest::newRow("wide") << QSize(1904, 600) << 38;
        QTest::newRow("tall") << QSize(700, 1500) << 25;
        QTest::newRow("4K") << QSize(3824, 2095) << 50;
    }
    void levelInvariants()
    {
        QFETCH(QSize, field);
        QFETCH(int, width);
        const PathGeometry g = withField(field);
        const int h = width / 2;
        for (int seed = 1; seed <= 100; ++seed) {
            RandSeed(seed);
            const TLines lines = makeLevel(g, width, LinesOnLevel);
            QCOMPARE(lines.size(), size_t(LinesOnLevel));
            QCOMPARE(QPoint(lines[0].X1, lines[0].Y1), QPoint(403, 83));
            for (size_t i = 0; i < lines.size(); ++i) {
                const TLine &s = lines[i];
                QCOMPARE(s.Width, width);
                QVERIFY2(h < s.X2 && s.X2 < field.width() - h && h < s.Y2 && s.Y2 < field.height() - h,
                         qPrintable(QString("seed %1 segment %2 ends at %3,%4").arg(seed).arg(i).arg(s.X2).arg(s.Y2)));
                if (i > 0) {
                    QVERIFY(std::abs(s.X2 - lines[i - 1].X2) > 50);
                    QVERIFY(std::abs(s.Y2 - lines[i - 1].Y2) > 50);
                    // Starts on an earlier segment, up to the rounding of its point.
                    double nearest = 1e9;
                    // The parent is not known here, so the nearest of all earlier segments is
                    // taken. Rounding moves each coordinate by at most 0.5, so the start can lie
                    // up to about 0.71 px off its parent; 0.75 leaves a little slack.
                    for (size_t j = 0; j < i; ++j)
                        nearest = std::min(nearest, pathcheck::distanceToSegment(QPointF(s.X1, s.Y1), lines[j]));
                    QVERIFY2(nearest <= 0.75, qPrintable(QString("seed %1 segment %2 is %3 px off").arg(seed).arg(i).arg(nearest)));
                }
                // Measured between rounded points, so it can differ by one from the length drawn.
                // That is the extra 1 on both limits below: the first segment may measure 79..140
                // for a drawn 80..139.
                const int length = int(RoundHalfEven(std::hypot(s.X2 - s.X1, s.Y2 - s.Y1)));
                QVERIFY(length >= int(i) * 15 + 80 - 1);
                QVERIFY(length <= int(i) * 15 + 80 + (int(i) + 2) * 30 - 1 + 1);
            }
        }
    }

    void sameSeedSamePath()
    {
        RandSeed(42);
        const TLines a = makeLevel(Design, 50, LinesOnLevel);
        RandSeed(42);
        const TLines b = makeLevel(Design, 50, LinesOnLevel);
        // A different seed must give a different path; otherwise the equality below would also
        // hold for a generator that ignores its seed.
        RandSeed(43);
        const TLines c = makeLevel(Design, 50, LinesOnLevel);
        QCOMPARE(a, b);
        QVERIFY(a != c);
    }

    void fieldTooSmallStillEnds_data()
    {
        // No row leaves room for an ordinary first segment: from x = 403 with a length of at most
        // 139 it cannot get below 264, while the widest field here is 120. AddLine must therefore
        // return without finding a normally acceptable end.
        QTest::addColumn<QSize>("field");
        QTest::addColumn<int>("width");
        QTest::newRow("smaller than the margins") << QSize(60, 60) << 50;
        QTest::newRow("no inside at all") << QSize(40, 40) << 50;
        QTest::newRow("empty field") << QSize(0, 0) << 50;
        QTest::newRow("room but no distance") << QSize(120, 120) << 2;
    }
    void fieldTooSmallStillEnds()
    {
        QFETCH(QSize, field);
        QFETCH(int, width);
        RandSeed(7);
        const PathGeometry g = withField(field);
        TLines lines;
        QPoint last(-500, -500);
        for (int i = 0; i < 3; ++i) {
            AddLine(lines, g, width, last);
            QCOMPARE(lines.size(), size_t(i + 1));
            QCOMPARE(lines.back().Width, width);
            // The previous end has to follow the stored segment here too, since the next call
            // depends on it.
            QCOMPARE(last, QPoint(lines.back().X2, lines.back().Y2));
            const int h = width / 2;
            // A whole number strictly between h and size - h exists only if size is at least 2h +
            // 2. With h = 25, a side of 60 passes and ends must lie in 26..34; a side of 40 has no
            // such number, so the bounds are not checked.
            if (field.width() > 2 * h + 1 && field.height() > 2 * h + 1) {
                QVERIFY(h < last.x() && last.x() < field.width() - h);
                QVERIFY(h < last.y() && last.y() < field.height() - h);
            }
        }
    }

    void randomStaysInRange()
    {
        RandSeed(1);
        // Zero and negative ranges give 0 rather than failing.
        QCOMPARE(Random(0), 0);
        QCOMPARE(Random(-5), 0);
        QCOMPARE(Random(1), 0);
        int seen[33] = {};
        for (int i = 0; i < 33000; ++i) {
            const int v = Random(33);
            // QVERIFY leaves the function on failure, so a value out of range never reaches the
            // array index below.
            QVERIFY(v >= 0 && v < 33);
            ++seen[v];
        }
        // 33000 draws over 33 values average 1000 each with a standard deviation near 31, so the
        // limits are more than six deviations away. The fixed seed makes the outcome the same on
        // each run.
        for (int count : seen)
            QVERIFY(count > 800 && count < 1200);
    }
};

// Runs the tests with a core application and no GUI. The moc file is included after it because a
// Q_OBJECT class defined in a .cpp needs its generated code in the same translation unit.
QTEST_GUILESS_MAIN(TestPath)
#include "test_path.moc"
