// The main window at the edges of what screens offer: the minimum window and
// an 8K screen (7680 x 4320 device pixels), at whatever device pixel ratio
// QT_SCALE_FACTOR gives the run. The generator must end, the rules must hold
// and what is shown must be what is tested. The captions fit the minimum
// window in the language of the run.
#include "driventime.h"
#include "fits.h"
#include "flyingcaption.h"
#include "gamecheck.h"
#include "level.h"
#include "random.h"
#include "tform1.h"

#include <QSignalSpy>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>
#include <climits>
#include <memory>

namespace {

// Start's pointer placement without the pointer: on a scaled screen the
// offscreen platform reports the move it makes at the wrong place (device
// pixels taken for logical ones), which would fail play off the path. Where
// Start puts the pointer is checked elsewhere, unscaled.
class PointerStaysPut : public TPointerPlacer
{
public:
    Result Place(QWidget *, QPoint) override { return Result::Placed; }
};

std::unique_ptr<TPointerPlacer> pointerStaysPut()
{
    return std::make_unique<PointerStaysPut>();
}

} // namespace

class TestGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the smallest window: Start's caption on its button, the level
    // caption up to a 10-digit level number clear of the "?", and the flying
    // caption's last frame, which lands on the level caption.
    void captionsFit_data()
    {
        QTest::addColumn<int>("level");
        // The shortest caption and the longest, of the largest level number.
        for (int level : {0, INT_MAX})
            QTest::addRow("level %lld", level + 1LL) << level;
    }
    void captionsFit()
    {
        QFETCH(int, level);
        TManualClock clock;
        TForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), QSize(640, 480));
        QCOMPARE(fits::buttonCut(w.StartBtn), QString());
        w.StartLevel(level);
        QVERIFY(driven::settle(clock, w));
        QCOMPARE(w.LevelLabel->text(), LevelCaption(level));
        QCOMPARE(fits::labelCut(w.LevelLabel, w.rect()), QString());
        QCOMPARE(fits::labelCut(w.LevelLabel1, w.rect()), QString());
        QVERIFY2(w.LevelLabel->geometry().right() < w.LevelLabel1->x(), qPrintable(w.LevelLabel->text()));

        TFlyingCaption caption(&w, w.LevelLabel, LevelCaption(level));
        QSignalSpy done(&caption, &TFlyingCaption::Finished);
        caption.Start();
        while (done.isEmpty() && caption.Frames() < 1000)
            clock.Advance(TFlyingCaption::FrameInterval);
        QCOMPARE(done.size(), 1);
        // Finished leaves the label as its last frame showed it.
        QCOMPARE(fits::labelCut(&caption, w.rect()), QString());
        QVERIFY2(caption.geometry().right() < w.LevelLabel1->x(), qPrintable(caption.text()));
    }

    // Asked for less than 640 x 480, the window takes the least it may in
    // each direction that is too small and what was asked in the other. It
    // is asked from a larger size, and judged once the platform has answered:
    // a request refused whole, or one still on its way, shows as a wrong size.
    void smallerThanTheMinimumIsRefused_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("nothing") << QSize(0, 0) << QSize(640, 480);
        QTest::newRow("one pixel") << QSize(1, 1) << QSize(640, 480);
        QTest::newRow("narrow") << QSize(639, 480) << QSize(640, 480);
        QTest::newRow("low") << QSize(640, 479) << QSize(640, 480);
        QTest::newRow("negative") << QSize(-5, -5) << QSize(640, 480);
        QTest::newRow("tall and narrow") << QSize(10, 4000) << QSize(640, 4000);
    }
    void smallerThanTheMinimumIsRefused()
    {
        QFETCH(QSize, asked);
        QFETCH(QSize, expected);
        TForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // What window managers enforce when the user drags an edge.
        QCOMPARE(w.windowHandle()->minimumSize(), QSize(640, 480));
        for (const bool byGeometry : {false, true}) {
            const QSize larger(900, 700);
            w.resize(larger);
            QTRY_COMPARE(w.windowHandle()->geometry().size(), larger);
            if (byGeometry)
                w.setGeometry(QRect(w.pos(), asked));
            else
                w.resize(asked);
            QWindowSystemInterface::flushWindowSystemEvents();
            QCOMPARE(w.size(), expected);
            QCOMPARE(w.windowHandle()->geometry().size(), expected);
            QCOMPARE(w.GameBox->size(), expected - QSize(640 - 624, 480 - 415));
            QVERIFY2(gamecheck::violation(w).isEmpty(), qPrintable(gamecheck::violation(w)));
        }
    }

    void extremeWindow_data()
    {
        QTest::addColumn<QSize>("devicePixels"); // empty: the minimum window
        QTest::addColumn<int>("level");
        for (int level : {0, 9, 98, 297}) {
            QTest::addRow("minimum, level %d", level) << QSize() << level;
            QTest::addRow("8K, level %d", level) << QSize(7680, 4320) << level;
        }
    }
    void extremeWindow()
    {
        QFETCH(QSize, devicePixels);
        QFETCH(int, level);
        RandSeed(quint64(level) * 31 + devicePixels.width());
        TManualClock clock;
        auto w = std::make_unique<TForm1>();
        w->SetPointerPlacer(pointerStaysPut());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const qreal dpr = w->devicePixelRatio();
        const QSize logical = devicePixels.isEmpty() ? QSize(640, 480)
                                                     : (QSizeF(devicePixels) / dpr).toSize();
        w->resize(logical);
        QTRY_COMPARE(w->size(), logical);
        // The frames of the prize growing in are not looked at here, and at
        // 8K each would cost a paint of tens of millions of device pixels:
        // the window paints again once the level is played, and what it
        // shows then is compared pixel by pixel.
        w->setUpdatesEnabled(false);
        w->StartLevel(level);
        QVERIFY(driven::settle(clock, *w));
        w->StartBtnClick();
        QCoreApplication::processEvents();
        QVERIFY(w->levelStarted());
        // Nine prizes: the level then holds all ten segments, the longest the
        // generator makes.
        for (int k = 1; k < LinesOnLevel; ++k) {
            const TLine &last = w->lines().back();
            w->GameBoxMouseMove(last.X2, last.Y2);
            QVERIFY(driven::settle(clock, *w));
            QCOMPARE(w->lines().size(), size_t(k + 1));
            QVERIFY2(gamecheck::violation(*w).isEmpty(), qPrintable(gamecheck::violation(*w)));
        }
        QVERIFY(w->levelStarted());
        w->setUpdatesEnabled(true);
        // Every segment was made for the field as it is now.
        for (int i = 0; i < LinesOnLevel; ++i)
            QCOMPARE(w->fieldSizeAt(i), w->GameBox->size());
        const QString mismatch = gamecheck::shownFieldMismatch(w->GameBox);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(w->GameBox->field().Size(), logical - QSize(16, 65));
    }

    // From the biggest window down to the minimum, mid-level: segments made
    // for the big field stay where they were, later ones fit the small one.
    void shrinkingMidLevel()
    {
        RandSeed(5);
        TManualClock clock;
        TForm1 w;
        w.SetPointerPlacer(pointerStaysPut());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const qreal dpr = w.devicePixelRatio();
        w.resize((QSizeF(7680, 4320) / dpr).toSize());
        QTRY_VERIFY(w.width() > 3000);
        // As in extremeWindow: no 8K frames nobody looks at.
        w.setUpdatesEnabled(false);
        w.StartBtnClick();
        QCoreApplication::processEvents();
        QVERIFY(w.levelStarted());
        for (int k = 0; k < 5; ++k) {
            w.GameBoxMouseMove(w.lines().back().X2, w.lines().back().Y2);
            QVERIFY(driven::settle(clock, w));
        }
        QCOMPARE(w.lines().size(), size_t(6));
        w.setUpdatesEnabled(true);
        const TLines made = w.lines();
        w.resize(640, 480);
        QTRY_COMPARE(w.size(), QSize(640, 480));
        QCOMPARE(w.lines(), made);
        QVERIFY2(gamecheck::violation(w).isEmpty(), qPrintable(gamecheck::violation(w)));
        QString mismatch = gamecheck::shownFieldMismatch(w.GameBox);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        w.StartLevel(1);
        QVERIFY(driven::settle(clock, w));
        w.StartBtnClick();
        QCoreApplication::processEvents();
        for (int k = 0; k < 9; ++k) {
            w.GameBoxMouseMove(w.lines().back().X2, w.lines().back().Y2);
            QVERIFY(driven::settle(clock, w));
        }
        QVERIFY2(gamecheck::violation(w).isEmpty(), qPrintable(gamecheck::violation(w)));
        QCOMPARE(w.fieldSizeAt(9), QSize(624, 415));
        mismatch = gamecheck::shownFieldMismatch(w.GameBox);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
};

QTEST_MAIN(TestGeometry)
#include "test_geometry.moc"
