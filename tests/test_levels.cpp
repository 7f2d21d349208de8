// The thinnest levels played to their end through the main window, the way
// a careful player would: from wherever the pointer stands, along path pixels
// only, onto a red pixel, ten times, and on to the next level.
#include "driventime.h"
#include "gamecheck.h"
#include "level.h"
#include "pathcheck.h"
#include "random.h"
#include "tform1.h"

#include <QTest>
#include <climits>
#include <memory>

class TestLevels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelIsCompleted_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("next");
        // Both sides of the one-pixel and the zero-pixel width, a level far
        // beyond, and the largest level number, after which the player stays.
        QTest::newRow("97") << 97 << 2 << 98;
        QTest::newRow("98") << 98 << 1 << 99;
        QTest::newRow("296") << 296 << 1 << 297;
        QTest::newRow("297") << 297 << 0 << 298;
        QTest::newRow("1000") << 1000 << 0 << 1001;
        QTest::newRow("INT_MAX") << INT_MAX << 0 << INT_MAX;
    }
    void levelIsCompleted()
    {
        QFETCH(int, level);
        QFETCH(int, width);
        QFETCH(int, next);
        for (int seed = 1; seed <= 3; ++seed) {
            RandSeed(quint64(level) * 7 + seed);
            TManualClock clock;
            TForm1 w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.StartLevel(level);
            QVERIFY(driven::settle(clock, w));
            QCOMPARE(w.levelLineWidth(), width);
            QCOMPARE(w.LevelLabel->text(), LevelCaption(level));
            w.StartBtnClick();
            QCoreApplication::processEvents();
            QVERIFY(w.levelStarted());
            // The button put the system pointer on the path's start, where
            // the game sees path: the walk begins from there.
            QPoint pointer = w.GameBox->mapFromGlobal(QCursor::pos());
            QCOMPARE(pointer, QPoint(w.lines().front().X1, w.lines().front().Y1));
            QVERIFY(w.GameBox->field().Judge(pointer.x(), pointer.y()) != MoveVerdict::OffPath);
            for (int prize = 1; prize <= LinesOnLevel; ++prize) {
                const QList<QPoint> route = pathcheck::routeToPrize(w.GameBox->field(), pointer);
                QVERIFY2(!route.isEmpty(), qPrintable(QString("seed %1: no way from %2,%3 to prize %4")
                                                          .arg(seed).arg(pointer.x()).arg(pointer.y()).arg(prize)));
                for (qsizetype i = 0; i + 1 < route.size(); ++i)
                    w.GameBoxMouseMove(route[i].x(), route[i].y());
                QVERIFY(w.levelStarted());
                QCOMPARE(w.lines().size(), size_t(prize));
                // The last step as a real pointer movement.
                pointer = route.back();
                QTest::mouseMove(w.GameBox, pointer);
                QCOMPARE(w.ProgressBar1->value(), prize);
                if (prize < LinesOnLevel)
                    QVERIFY(driven::settle(clock, w));
                QVERIFY2(gamecheck::violation(w).isEmpty(), qPrintable(gamecheck::violation(w)));
            }
            QVERIFY(!w.levelStarted());
            QVERIFY(w.captionRunning());
            QVERIFY(driven::settle(clock, w));
            QCOMPARE(w.levelNum(), next);
            QCOMPARE(w.LevelLabel->text(), LevelCaption(next));
            QCOMPARE(w.lines().size(), size_t(1));
            QCOMPARE(w.ProgressBar1->value(), 0);
            QVERIFY(w.StartBtn->isVisible());
            QVERIFY2(gamecheck::violation(w).isEmpty(), qPrintable(gamecheck::violation(w)));
        }
    }
};

QTEST_MAIN(TestLevels)
#include "test_levels.moc"
