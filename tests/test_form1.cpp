// The main window driven as the player drives it, on the offscreen platform.
// The animations run on a manual clock that each test moves on;
// animationsKeepTheirPace runs them on the real one and checks it against
// the wall.
#include "closeafterpaint.h"
#include "darkframe.h"
#include "driventime.h"
#include "flyingcaption.h"
#include "gamecheck.h"
#include "level.h"
#include "random.h"
#include "rounding.h"
#include "taboutform.h"
#include "tform1.h"

#include <QBackingStore>
#include <QDialog>
#include <QElapsedTimer>
#include <QWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtGui/private/qwindow_p.h>
#include <qpa/qplatformbackingstore.h>
#include <qpa/qwindowsysteminterface.h>
#include <climits>
#include <memory>
#include <optional>

namespace {

// The game's pace and layout as the rules give them, worked out here from
// the window's design size and not read from the game: a change there must
// show here. Times are in ms from the animation's start.
// The main window's client area at its design size.
constexpr int ClientWidth = 640;
constexpr int ClientHeight = 480;
// The prize grows in ten frames 10 ms apart: the last, the grown prize,
// comes nine steps after the first, and input that waited goes then.
constexpr int GrowFrames = 10;
constexpr int GrowStepMs = 10;
constexpr int PrizeGrowMs = (GrowFrames - 1) * GrowStepMs;
// The dark frame closes in by 10 pixels a step from every edge, one step
// every 40 ms, until the strips from the top and the bottom meet; the dark
// picture then stands a second before the level starts again.
constexpr int DarkStep = 10;
constexpr int DarkSteps = ClientHeight / 2 / DarkStep;
constexpr int DarkStepMs = 40;
constexpr int DarkClosedMs = DarkSteps * DarkStepMs;
constexpr int DarkPauseMs = 1000;
constexpr int DarkFrameMs = DarkClosedMs + DarkPauseMs;
// Halfway through the dark picture's second, when input waits.
constexpr int InTheDarkPauseMs = DarkClosedMs + DarkPauseMs / 2;
// A flying caption starts half the client width from the top, climbs 5
// pixels every 10 ms from its first frame on, and lands once it is within
// 4 pixels of the level caption, which lies 8 pixels from the top.
constexpr int CaptionTop = 8;
constexpr int FlightStep = 5;
constexpr int FlightStepMs = 10;
constexpr int FlightStart(int clientWidth)
{
    return clientWidth / 2;
}
constexpr int FlightFrames(int clientWidth)
{
    return (FlightStart(clientWidth) - CaptionTop - 4 + FlightStep - 1) / FlightStep;
}
constexpr int CaptionFlightMs = FlightFrames(ClientWidth) * FlightStepMs;
// The rules name both counts at the design size.
static_assert(DarkSteps == 24 && FlightFrames(ClientWidth) == 62);

// A level without a segment breaks every rule; the checks that follow then
// fail at their own lines instead of the test crashing here.
QPoint prizePixel(const TForm1 &w)
{
    return w.lines().empty() ? QPoint(-1, -1) : QPoint(w.lines().back().X2, w.lines().back().Y2);
}

QPoint pathStart(const TForm1 &w)
{
    return w.lines().empty() ? QPoint(-1, -1) : QPoint(w.lines().front().X1, w.lines().front().Y1);
}

QPoint groundPixel(const TForm1 &w)
{
    return gamecheck::groundPixel(w.GameBox->field());
}

// Flights on the screen; a finished one is hidden until it is deleted.
QList<TFlyingCaption *> flying(const TForm1 &w)
{
    QList<TFlyingCaption *> shown;
    for (TFlyingCaption *c : w.findChildren<TFlyingCaption *>())
        if (!c->isHidden())
            shown.append(c);
    return shown;
}

int flights(const TForm1 &w)
{
    return int(flying(w).size());
}

// What Qt does when the platform reports a window exposed or not
// (QGuiApplicationPrivate::processExposeEvent): the offscreen platform never
// reports a shown window as not exposed.
void setExposed(QWindow *window, bool exposed)
{
    QWindowPrivate::get(window)->exposed = exposed;
    QExposeEvent event(exposed ? QRegion(QRect(QPoint(), window->size())) : QRegion());
    QCoreApplication::sendEvent(window, &event);
}

// A placement the test ends by hand, as a compositor would after a round trip.
class RoundTripPlacer : public TPointerPlacer
{
public:
    explicit RoundTripPlacer(Result result) : result_(result) {}
    Result Place(QWidget *, QPoint point) override
    {
        asked = point;
        return result_;
    }
    std::optional<QPoint> asked;

private:
    Result result_;
};

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

    std::unique_ptr<TManualClock> clock;
    std::unique_ptr<TForm1> form;

    TForm1 &shown()
    {
        form = std::make_unique<TForm1>();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the main window was never exposed");
        return *form;
    }
    bool settle() { return driven::settle(*clock, *form); }
    // A prize reached, and its successor grown in.
    void reachPrize()
    {
        form->GameBoxMouseMove(prizePixel(*form).x(), prizePixel(*form).y());
        QVERIFY(settle());
    }
    void fail()
    {
        const QPoint ground = groundPixel(*form);
        form->GameBoxMouseMove(ground.x(), ground.y());
        QVERIFY(form->darkFrameRunning());
    }
    // The outcome animations by kind: 0 a failure's dark frame, 1 the caption
    // of a completed level, 2 a Ctrl+T replay. Play starts, up to the level's
    // last prize for a completion; the outcome then begins with the next call.
    void playFor(int kind)
    {
        form->StartBtnClick();
        if (kind == 1)
            while (form->lines().size() < 10)
                reachPrize();
    }
    void beginOutcome(int kind)
    {
        if (kind == 0)
            fail();
        else if (kind == 1)
            form->GameBoxMouseMove(prizePixel(*form).x(), prizePixel(*form).y());
        else
            form->TestActionExecute();
    }

private Q_SLOTS:
    void init()
    {
        RandSeed(QTest::currentDataTag() ? qHash(QByteArray(QTest::currentTestFunction()) + QTest::currentDataTag()) : 11);
        if (!QByteArray(QTest::currentTestFunction()).endsWith("KeepTheirPace"))
            clock = std::make_unique<TManualClock>();
    }
    void cleanup()
    {
        form.reset();
        clock.reset();
    }

    void designLayout()
    {
        TForm1 &w = shown();
        QCOMPARE(w.windowTitle(), QCoreApplication::translate("TForm1", "Петлянка"));
        QCOMPARE(w.size(), QSize(640, 480));
        QCOMPARE(w.minimumSize(), QSize(640, 480));
        QCOMPARE(w.GameBox->geometry(), QRect(8, 25, 624, 415));
        QCOMPARE(w.StartBtn->geometry(), QRect(374, 89, 75, 39));
        QCOMPARE(w.StartBtn->text(), QCoreApplication::translate("TForm1", "Пуск!"));
        QCOMPARE(w.StartBtn->font().pixelSize(), 19);
        QVERIFY(w.StartBtn->font().bold());
        QCOMPARE(w.LevelLabel->pos(), QPoint(8, 8));
        QCOMPARE(w.LevelLabel->font().pixelSize(), 13);
        QCOMPARE(w.LevelLabel1->text(), QStringLiteral("?"));
        // "?" keeps the design's right edge, 10 pixels from the window's.
        QCOMPARE(w.LevelLabel1->y(), 8);
        QCOMPARE(w.LevelLabel1->x() + w.LevelLabel1->width(), 630);
        QCOMPARE(w.LevelLabel1->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(w.ProgressBar1->geometry(), QRect(8, 440, 624, 20));
        QCOMPARE(w.StatusBar1->geometry(), QRect(0, 457, 640, 23));
        QCOMPARE(w.TestAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        QCOMPARE(w.TestAction->text(), QStringLiteral("TestAction"));
        QCOMPARE(w.AboutAction->text(), QStringLiteral("?"));
        // The Start button lies over the play field.
        QVERIFY(w.children().indexOf(w.StartBtn) > w.children().indexOf(w.GameBox));
    }

    // Labels are as wide as their text at every size and after every change
    // of text, also after the window has been resized.
    void labelsFitTheirText_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("level");
        for (QSize size : {QSize(640, 480), QSize(1280, 1024), QSize(3840, 2160)})
            for (int level : {0, 9, 99, 999, INT_MAX})
                QTest::addRow("%dx%d, level %lld", size.width(), size.height(), level + 1LL) << size << level;
    }
    void labelsFitTheirText()
    {
        QFETCH(QSize, size);
        QFETCH(int, level);
        TForm1 &w = shown();
        const auto fits = [&w](QLabel *label) {
            const int text = label->fontMetrics().horizontalAdvance(label->text());
            if (label->width() != label->sizeHint().width() || label->width() < text)
                return QStringLiteral("\"%1\" is %2 wide for a text of %3 (hint %4)")
                    .arg(label->text()).arg(label->width()).arg(text).arg(label->sizeHint().width());
            return QString();
        };
        w.StartLevel(level);
        QVERIFY(settle());
        w.resize(size);
        QTRY_COMPARE(w.size(), size);
        QCOMPARE(w.LevelLabel->text(), LevelCaption(level));
        QCOMPARE(fits(w.LevelLabel), QString());
        QCOMPARE(fits(w.LevelLabel1), QString());
        QCOMPARE(w.LevelLabel->pos(), QPoint(8, 8));
        QCOMPARE(w.LevelLabel1->x() + w.LevelLabel1->width(), size.width() - 10);
        // A new caption at this size, and the flight's hand-over.
        w.StartLevel(level == INT_MAX ? 0 : level + 1);
        QVERIFY(settle());
        QCOMPARE(fits(w.LevelLabel), QString());
        w.AnimateLevelNum(level);
        QVERIFY(settle());
        QCOMPARE(w.LevelLabel->text(), LevelCaption(level));
        QCOMPARE(fits(w.LevelLabel), QString());
        // And back to the smallest window.
        w.resize(640, 480);
        QTRY_COMPARE(w.size(), QSize(640, 480));
        QCOMPARE(fits(w.LevelLabel), QString());
        QCOMPARE(w.LevelLabel1->x() + w.LevelLabel1->width(), 630);
    }

    void firstShowMakesLevelOne()
    {
        TForm1 &w = shown();
        QCOMPARE(w.LevelLabel->text(), LevelCaption(0));
        QCOMPARE(w.levelNum(), 0);
        QCOMPARE(w.levelLineWidth(), 50);
        QCOMPARE(w.lines().size(), size_t(1));
        QCOMPARE(pathStart(w), QPoint(403, 83));
        QCOMPARE(w.ProgressBar1->maximum(), 10);
        QCOMPARE(w.ProgressBar1->value(), 0);
        QVERIFY(!w.levelStarted());
        QVERIFY(w.StartBtn->isVisible());
        // Nobody saw the window before the first level was made: its prize
        // is already grown, round(50 * 0.9999999999999999) = 50.
        QVERIFY(!w.animationRunning());
        QVERIFY(w.prizeRatio() > 0.99 && w.prizeRatio() < 1.0);
        QCOMPARE(w.GameBox->field().Pixel(prizePixel(w).x(), prizePixel(w).y()), PrizeColor);
    }

    void levelStartWidthsAndRestart()
    {
        TForm1 &w = shown();
        w.StartLevel(9);
        // The caption changes only once the prize has grown.
        QVERIFY(w.prizeGrowing());
        QCOMPARE(w.LevelLabel->text(), LevelCaption(0));
        QVERIFY(settle());
        QCOMPARE(w.levelLineWidth(), 12);
        QCOMPARE(w.LevelLabel->text(), LevelCaption(9));
        w.StartLevel(1);
        QVERIFY(settle());
        QCOMPARE(w.levelLineWidth(), 38);
        const TLines before = w.lines();
        w.StartLevel(1);
        QVERIFY(settle());
        QCOMPARE(w.levelLineWidth(), 38);
        QCOMPARE(w.LevelLabel->text(), LevelCaption(1));
        QCOMPARE(w.lines().size(), size_t(1));
        QVERIFY(w.lines() != before);
        QCOMPARE(w.lastPoint(), prizePixel(w));
    }

    // Ten frames 10 ms apart, ratios 0.1 ... 1.0; the field shows each.
    void prizeGrowsInTenFrames()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        // Red shows only once the ellipse's radius passes half the pen, and
        // then grows with every frame.
        const auto red = [&w] {
            const Field &f = w.GameBox->field();
            const QPoint c = prizePixel(w);
            int n = 0;
            for (int y = c.y() - 60; y <= c.y() + 60; ++y)
                for (int x = c.x() - 60; x <= c.x() + 60; ++x)
                    n += f.Pixel(x, y) == PrizeColor;
            return n;
        };
        double expected = 0.1;
        int redBefore = 0;
        for (int frame = 1; frame <= GrowFrames; ++frame) {
            QCOMPARE(w.prizeGrowing(), frame < GrowFrames);
            QCOMPARE(w.prizeRatio(), expected);
            // What the field shows now is this frame.
            w.GameBox->repaint();
            const int redNow = red();
            if (RoundHalfEven(w.levelLineWidth() * expected) <= w.levelLineWidth() / 2)
                QCOMPARE(redNow, 0);
            else
                QVERIFY2(redNow > redBefore, qPrintable(QString("frame %1: %2 red pixels after %3")
                                                            .arg(frame).arg(redNow).arg(redBefore)));
            redBefore = redNow;
            if (frame < GrowFrames) {
                clock->Advance(GrowStepMs - 1);
                QCOMPARE(w.prizeRatio(), expected); // not a millisecond early
                clock->Advance(1);
                expected += 0.1;
            }
        }
        QVERIFY(!w.prizeGrowing());
        QCOMPARE(w.prizeRatio(), 0.9999999999999999);
        clock->Advance(1000);
        QCOMPARE(w.prizeRatio(), 0.9999999999999999);
        QCOMPARE(w.lines().size(), size_t(2));
    }

    // A prize reached while the window is not exposed grows in at once, in a
    // single frame. Qt's Wayland platform reports a window as not exposed
    // whenever the compositor is late with a frame callback, so this happens
    // in play on a loaded machine. What the window shows once it is exposed
    // again is the whole new field: the new segment, and the old prize no
    // longer red, not only the new prize's square.
    void prizeReachedUnexposedShowsTheWholeField()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        reachPrize();
        QWindow *window = w.windowHandle();
        setExposed(window, false);
        QVERIFY(w.isVisible());
        const QPoint old = prizePixel(w);
        reachPrize();
        QCOMPARE(w.prizeRatio(), 0.9999999999999999);
        setExposed(window, true);
        QCoreApplication::sendPostedEvents();
        // The window's backing store holds what was painted, as it was painted.
        const QImage painted = w.backingStore()->handle()->toImage();
        const qreal dpr = w.devicePixelRatioF();
        QImage box = painted.copy(QRect(w.GameBox->mapTo(&w, QPoint(0, 0)) * dpr, w.GameBox->size() * dpr));
        box.setDevicePixelRatio(dpr);
        QVERIFY(box.pixel(old * dpr) != PrizeColor);
        // The field as the game reads it now, to compare the picture with.
        w.GameBoxPaint();
        const QString mismatch = gamecheck::fieldMismatch(box, w.GameBox);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // Whatever input comes while the prize grows waits, and is handled in its
    // order against the finished prize.
    void inputWaitsForThePrize()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        QVERIFY(w.prizeGrowing());
        // The new prize is still grey at its centre: judged now, the move onto
        // it would be a step on the path; judged afterwards, it is a prize.
        const QPoint prize = prizePixel(w);
        w.GameBoxMouseMove(pathStart(w).x(), pathStart(w).y());
        w.GameBoxMouseMove(prize.x(), prize.y());
        w.TestActionExecute();
        QCOMPARE(w.heldInputCount(), 3);
        QCOMPARE(w.lines().size(), size_t(2));
        QCOMPARE(flights(w), 0);
        clock->Advance(PrizeGrowMs - 1);
        QCOMPARE(w.lines().size(), size_t(2));
        clock->Advance(1);
        // The prize was reached: a third segment, growing; Ctrl+T waits again.
        QCOMPARE(w.lines().size(), size_t(3));
        QVERIFY(w.prizeGrowing());
        QCOMPARE(w.heldInputCount(), 1);
        QCOMPARE(flights(w), 0);
        clock->Advance(PrizeGrowMs);
        QCOMPARE(w.heldInputCount(), 0);
        QCOMPARE(flights(w), 1);

        // A step off the path made during the grow fails once it is judged.
        QVERIFY(settle());
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        const QPoint ground = groundPixel(w);
        w.GameBoxMouseMove(ground.x(), ground.y());
        QVERIFY(w.levelStarted());
        QVERIFY(!w.darkFrameRunning());
        clock->Advance(PrizeGrowMs);
        QVERIFY(!w.levelStarted());
        QVERIFY(w.darkFrameRunning());
    }

    // A click on Start that waited for the prize counts only if the button
    // is still there when its turn comes: a failure judged before it has
    // taken the button away, as it would have under a real click. Where the
    // pointer can be placed, the first Start drops the move instead; where it
    // cannot, the move fails the level.
    void heldStartAfterAHeldFailure()
    {
        TForm1 &w = shown();
        w.SetPointerPlacer(std::make_unique<RoundTripPlacer>(TPointerPlacer::Result::Impossible));
        w.StartBtnClick();
        fail();
        clock->Advance(DarkFrameMs); // the frame has closed, the level restarts
        QVERIFY(w.prizeGrowing());
        QVERIFY(w.StartBtn->isVisible());
        const QPoint ground = groundPixel(w);
        w.StartBtnClick();
        w.GameBoxMouseMove(ground.x(), ground.y());
        w.StartBtnClick();
        QCOMPARE(w.heldInputCount(), 3);
        clock->Advance(PrizeGrowMs); // Start, a failure, then Start on a hidden button
        QVERIFY(w.darkFrameRunning());
        QVERIFY(!w.levelStarted());
        QVERIFY(settle());
        QVERIFY(!w.levelStarted());
        QVERIFY(w.StartBtn->isVisible());
        QCOMPARE(gamecheck::violation(w), QString());
    }

    void movesBeforeStartAreIgnored()
    {
        TForm1 &w = shown();
        const TLines before = w.lines();
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        const QPoint ground = groundPixel(w);
        w.GameBoxMouseMove(ground.x(), ground.y());
        QTest::mouseMove(w.GameBox, prizePixel(w));
        QCOMPARE(w.lines(), before);
        QVERIFY(!w.animationRunning());
        QVERIFY(w.StartBtn->isVisible());
    }

    void startArmsPlay()
    {
        TForm1 &w = shown();
        auto placer = std::make_unique<RoundTripPlacer>(TPointerPlacer::Result::Placed);
        RoundTripPlacer *seen = placer.get();
        w.SetPointerPlacer(std::move(placer));
        w.StartBtn->click();
        QVERIFY(!w.StartBtn->isVisible());
        QVERIFY(w.levelStarted());
        // The pointer was sent to the path's start, in field coordinates.
        QVERIFY(seen->asked.has_value());
        QCOMPARE(*seen->asked, pathStart(w));
        QVERIFY(!w.placingPointer());
        // The pixel under the button's centre is path: play survives the first move.
        w.GameBoxMouseMove(pathStart(w).x(), pathStart(w).y());
        QVERIFY(w.levelStarted());
        QCOMPARE(w.lines().size(), size_t(1));
    }

    // Where the pointer reaches the path only after a round trip, movements
    // reported meanwhile wait for its outcome. Placed, they were where the
    // pointer was before and are dropped; refused, the pointer is where they
    // say and they are judged as they came: none is skipped.
    void pointerPlacementTakesARoundTrip_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<QString>("moves"); // p path start, r prize, g ground
        QTest::addColumn<QString>("outcome"); // playing, prize, failed
        const int pending = int(TPointerPlacer::Result::Pending);
        QTest::newRow("placed, ground and prize dropped") << pending << true << "grg" << "playing";
        QTest::newRow("refused, ground first fails") << pending << false << "gr" << "failed";
        QTest::newRow("refused, prize first counts") << pending << false << "rg" << "prize";
        QTest::newRow("refused, on the path goes on") << pending << false << "pp" << "playing";
        QTest::newRow("impossible, judged at once") << int(TPointerPlacer::Result::Impossible) << false << "g"
                                                    << "failed";
    }
    void pointerPlacementTakesARoundTrip()
    {
        QFETCH(int, result);
        QFETCH(bool, placed);
        QFETCH(QString, moves);
        QFETCH(QString, outcome);
        const auto kind = TPointerPlacer::Result(result);
        TForm1 &w = shown();
        auto owned = std::make_unique<RoundTripPlacer>(kind);
        RoundTripPlacer *placer = owned.get();
        w.SetPointerPlacer(std::move(owned));
        QTest::keyClick(&w, Qt::Key_Return);
        QVERIFY(w.levelStarted());
        QCOMPARE(w.placingPointer(), kind == TPointerPlacer::Result::Pending);
        const QPoint ground = groundPixel(w);
        const QPoint prize = prizePixel(w);
        for (QChar m : moves) {
            const QPoint p = m == 'g' ? ground : m == 'r' ? prize : pathStart(w);
            // Half straight into the game step, half as the platform reports them.
            if (m == moves.front())
                w.GameBoxMouseMove(p.x(), p.y());
            else
                QTest::mouseMove(w.GameBox, p);
        }
        if (kind == TPointerPlacer::Result::Pending) {
            // Nothing counts yet, not even the prize.
            QCOMPARE(w.heldInputCount(), int(moves.size()));
            QVERIFY(w.levelStarted());
            QVERIFY(!w.animationRunning());
            QCOMPARE(w.lines().size(), size_t(1));
            Q_EMIT placer->Finished(placed);
            QVERIFY(!w.placingPointer());
            QCOMPARE(w.heldInputCount(), outcome == "prize" ? 1 : 0); // the rest waits for the new prize
        }
        QCOMPARE(w.levelStarted(), outcome != "failed");
        QCOMPARE(w.darkFrameRunning(), outcome == "failed");
        QCOMPARE(w.lines().size(), size_t(outcome == "prize" ? 2 : 1));
        QVERIFY(settle());
        // From now on every movement is judged, wherever the pointer is.
        if (w.levelStarted()) {
            w.GameBoxMouseMove(ground.x(), ground.y());
            QVERIFY(!w.levelStarted());
            QVERIFY(w.darkFrameRunning());
        }
    }

    void enterClicksStartOnlyWhileShown()
    {
        TForm1 &w = shown();
        // Only a press and a release both seen here click.
        QTest::keyRelease(&w, Qt::Key_Return);
        QVERIFY(!w.levelStarted());
        QTest::keyClick(&w, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(!w.levelStarted());
        QTest::keyClick(&w, Qt::Key_Return);
        QVERIFY(w.levelStarted());
        QVERIFY(!w.StartBtn->isVisible());
        // Hidden: Enter does nothing.
        const TLines before = w.lines();
        QTest::keyClick(&w, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(w.levelStarted());
        QCOMPARE(w.lines(), before);
    }

    void prizesAdvanceAndCompleteTheLevel()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        for (int k = 1; k <= 9; ++k) {
            reachPrize();
            QCOMPARE(w.ProgressBar1->value(), k);
            QCOMPARE(w.lines().size(), size_t(k + 1));
            QVERIFY(w.levelStarted());
            QVERIFY(w.prizeRatio() > 0.99);
            // The ring and the rest of the path are safe.
            w.GameBoxMouseMove(w.lines()[k].X1, w.lines()[k].Y1);
            QVERIFY(w.levelStarted());
        }
        QCOMPARE(w.lines().size(), size_t(10));
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        QCOMPARE(w.ProgressBar1->value(), 10);
        QVERIFY(!w.levelStarted());
        QVERIFY(w.captionRunning());
        QCOMPARE(w.lines().size(), size_t(10));
        // Movements during the flight are ignored.
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        QCOMPARE(w.lines().size(), size_t(10));
        QVERIFY(settle());
        QCOMPARE(w.levelNum(), 1);
        QCOMPARE(w.levelLineWidth(), 38);
        QCOMPARE(w.LevelLabel->text(), LevelCaption(1));
        QCOMPARE(w.lines().size(), size_t(1));
        QCOMPARE(w.ProgressBar1->value(), 0);
        QVERIFY(w.StartBtn->isVisible());
        QVERIFY(!w.levelStarted());
    }

    void leavingThePathRestartsTheLevel()
    {
        TForm1 &w = shown();
        w.StartLevel(4);
        QVERIFY(settle());
        w.StartBtnClick();
        reachPrize();
        QCOMPARE(w.ProgressBar1->value(), 1);
        const TLines before = w.lines();
        fail();
        QVERIFY(!w.levelStarted());
        QVERIFY(!w.StartBtn->isVisible());
        // The failed path stays until the frame has closed and its pause
        // ended: 24 frames 40 ms apart, then a second.
        clock->Advance(DarkFrameMs - 1);
        QCOMPARE(w.lines(), before);
        QVERIFY(w.darkFrameRunning());
        clock->Advance(1);
        QVERIFY(!w.darkFrameRunning());
        QVERIFY(settle());
        QCOMPARE(w.levelNum(), 4);
        QCOMPARE(w.levelLineWidth(), 21);
        QCOMPARE(w.LevelLabel->text(), LevelCaption(4));
        QCOMPARE(w.lines().size(), size_t(1));
        QVERIFY(w.lines() != before);
        QCOMPARE(w.ProgressBar1->value(), 0);
        QVERIFY(w.StartBtn->isVisible());
    }

    void darkFrameClosesInTwentyFourSteps()
    {
        TForm1 &w = shown();
        TDarkFrame frame(&w);
        QSignalSpy done(&frame, &TDarkFrame::Finished);
        frame.Start();
        QCOMPARE(frame.Frames(), 1);
        for (int k = 2; k <= DarkSteps; ++k) {
            clock->Advance(DarkStepMs);
            QCOMPARE(frame.Frames(), k);
        }
        // Closed: every client pixel is dark; it stays a second.
        QCOMPARE(frame.Dark(), QRegion(QRect(0, 0, 640, 480)));
        clock->Advance(DarkStepMs + DarkPauseMs - 1);
        QCOMPARE(done.count(), 0);
        clock->Advance(1);
        QCOMPARE(done.count(), 1);
        QCOMPARE(frame.Frames(), DarkSteps);
    }

    void darkFrameCoversFieldAndLabelsButNotTheBars()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        fail();
        clock->Advance(InTheDarkPauseMs); // closed, in the dark pause
        const QRgb dark = TDarkFrame::Color;
        // Reads the window's picture at a logical point, at any screen scale.
        auto at = [&w](QPoint p) {
            const QImage shot = w.grab().toImage();
            return shot.pixel((QPointF(p) * shot.devicePixelRatio()).toPoint());
        };
        QCOMPARE(at(w.GameBox->geometry().center()), dark);
        QCOMPARE(at(w.LevelLabel->geometry().center()), dark);
        QCOMPARE(at(w.LevelLabel1->geometry().center()), dark);
        QVERIFY(at(w.ProgressBar1->geometry().center()) != dark);
        QVERIFY(at(w.StatusBar1->geometry().center()) != dark);
        QVERIFY(settle());
        QCOMPARE(at(w.GameBox->geometry().topLeft() + QPoint(1, 1)), FieldColor);
    }

    // The flight from half the client width down to the level caption: in a
    // window more than about twice as wide as high it starts below the
    // client area and lasts longer, and its font still ends near 11 points.
    void captionFlight_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lastPointSize"); // round(50 - (frames - 1) * 40 / ((start - 8) / 5))
        QTest::newRow("design size") << ClientWidth << 11;
        QTest::newRow("wide window") << 1800 << 10;
    }
    void captionFlight()
    {
        QFETCH(int, width);
        QFETCH(int, lastPointSize);
        const int frames = FlightFrames(width);
        TForm1 &w = shown();
        w.resize(width, ClientHeight);
        QTRY_COMPARE(w.width(), width);
        TFlyingCaption caption(&w, w.LevelLabel, LevelCaption(5));
        QSignalSpy done(&caption, &TFlyingCaption::Finished);
        caption.Start();
        QCOMPARE(caption.y(), FlightStart(width) - FlightStep);
        QCOMPARE(caption.Frames(), 1);
        clock->Advance((frames - 1) * FlightStepMs);
        QCOMPARE(caption.Frames(), frames);
        QCOMPARE(done.count(), 0);
        clock->Advance(FlightStepMs);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toString(), LevelCaption(5));
        QCOMPARE(caption.Frames(), frames);
        QCOMPARE(caption.y(), FlightStart(width) - frames * FlightStep);
        QVERIFY(caption.y() <= CaptionTop + 4);
        QCOMPARE(caption.LastPointSize(), lastPointSize);
    }

    // The flying caption is drawn on the window's surface, as the labels
    // are: over the field and the labels, under the bars and the button.
    void captionFliesUnderTheBarsAndTheButton()
    {
        TForm1 &w = shown();
        w.resize(1800, 480); // the flight starts below the bars
        QTRY_COMPARE(w.width(), 1800);
        w.TestActionExecute();
        QCOMPARE(flights(w), 1);
        TFlyingCaption *caption = flying(w).front();
        const QObjectList &order = w.children();
        for (QWidget *below : {static_cast<QWidget *>(w.GameBox), static_cast<QWidget *>(w.LevelLabel),
                               static_cast<QWidget *>(w.LevelLabel1)})
            QVERIFY2(order.indexOf(caption) > order.indexOf(below), qPrintable(below->objectName()));
        for (QWidget *above : {static_cast<QWidget *>(w.StatusBar1), static_cast<QWidget *>(w.ProgressBar1),
                               static_cast<QWidget *>(w.StartBtn)})
            QVERIFY2(order.indexOf(caption) < order.indexOf(above), qPrintable(above->objectName()));
        // Seen: while it crosses the progress bar, the bar looks as it did
        // before the flight (its rounded corners aside).
        const QRect bar = w.ProgressBar1->geometry().adjusted(3, 3, -3, -3);
        QVERIFY(settle());
        const QImage before = w.grab(bar).toImage();
        w.TestActionExecute();
        QCOMPARE(flights(w), 1);
        caption = flying(w).front();
        while (caption->geometry().center().y() > bar.center().y())
            clock->Advance(FlightStepMs);
        QVERIFY(caption->geometry().contains(QPoint(caption->x() + 10, bar.center().y())));
        QCOMPARE(w.grab(bar).toImage(), before);
        // While it crosses the field, it is seen there.
        const QRect field(caption->x(), 100, caption->width(), 100);
        const QImage ground = w.grab(field).toImage();
        while (caption->geometry().center().y() > 150)
            clock->Advance(FlightStepMs);
        QVERIFY(w.grab(field).toImage() != ground);
        QVERIFY(settle());
    }

    void ctrlTReplaysTheCaption()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(w.captionRunning());
        QCOMPARE(flights(w), 1);
        TFlyingCaption *const first = flying(w).front();
        QCOMPARE(first->Frames(), 1);
        // Play stays armed during a replay: the path is still tested, and
        // the flight stands still while the new prize grows.
        QVERIFY(w.levelStarted());
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        QCOMPARE(w.lines().size(), size_t(2));
        clock->Advance(PrizeGrowMs);
        QVERIFY(!w.prizeGrowing());
        QCOMPARE(first->Frames(), 1);
        clock->Advance(FlightStepMs);
        QCOMPARE(first->Frames(), 2);
        // Again while it flies: a second flight runs over the first, which
        // stands still where it is until the second has landed, then goes on.
        const QPoint where = first->pos();
        QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(flights(w), 2);
        clock->Advance(CaptionFlightMs - 1);
        QCOMPARE(flights(w), 2);
        QCOMPARE(first->Frames(), 2);
        QCOMPARE(first->pos(), where);
        clock->Advance(1);
        QCOMPARE(flights(w), 1);
        QCOMPARE(flying(w).front(), first);
        QCOMPARE(w.LevelLabel->text(), LevelCaption(0));
        clock->Advance(FlightStepMs);
        QCOMPARE(first->Frames(), 3);
        QVERIFY(settle());
        QCOMPARE(w.LevelLabel->text(), LevelCaption(0));
        QVERIFY(w.levelStarted());
        QVERIFY(!w.StartBtn->isVisible());
    }

    void levelCompleteDuringAReplay()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        while (w.lines().size() < 10)
            reachPrize();
        w.TestActionExecute();
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        // The level's own caption replaces the replay.
        QCOMPARE(flights(w), 1);
        QVERIFY(settle());
        QCOMPARE(w.levelNum(), 1);
        QCOMPARE(w.LevelLabel->text(), LevelCaption(1));
        QVERIFY(w.StartBtn->isVisible());
    }

    // The About dialog freezes whatever animation runs, and the game goes on
    // from there when it closes: the same frames, the same outcome.
    void aboutPausesTheGame_data()
    {
        QTest::addColumn<int>("kind"); // 0 failure, 1 level completed, 2 replay
        QTest::addColumn<int>("openAt"); // ms into the animation
        QTest::addColumn<int>("total");  // its length in ms
        QTest::newRow("dark frame closing") << 0 << 300 << DarkFrameMs;
        QTest::newRow("level caption") << 1 << 200 << CaptionFlightMs;
        QTest::newRow("replayed caption") << 2 << 200 << CaptionFlightMs;
    }
    void aboutPausesTheGame()
    {
        QFETCH(int, kind);
        QFETCH(int, openAt);
        QFETCH(int, total);
        TForm1 &w = shown();
        QDialog about(&w);
        w.SetAboutForm(&about);
        playFor(kind);
        const TLines lines = w.lines();
        const QString caption = w.LevelLabel->text();
        beginOutcome(kind);
        clock->Advance(openAt);
        auto *frame = w.findChild<TDarkFrame *>();
        TFlyingCaption *flight = flights(w) ? flying(w).front() : nullptr;
        if (kind == 0)
            QVERIFY2(frame, "no dark frame after leaving the path");
        else
            QVERIFY2(flight, "no caption in flight");
        const int frames = frame ? frame->Frames() : flight->Frames();
        const QPoint where = flight ? flight->pos() : QPoint();
        const auto inDialog = driven::inNextModal([&](QWidget *) {
            // Ten seconds with the dialog open: nothing moves.
            for (int i = 0; i < 100; ++i)
                clock->Advance(100);
            QCOMPARE(frame ? frame->Frames() : flight->Frames(), frames);
            if (flight)
                QCOMPARE(flight->pos(), where);
            QCOMPARE(w.lines(), lines);
            QVERIFY(w.animationRunning());
        });
        QTest::mouseClick(w.LevelLabel1, Qt::LeftButton);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!about.isVisible());
        // It ends exactly when it was due, counting from where it stopped.
        clock->Advance(total - openAt - 1);
        QVERIFY(kind == 0 ? w.darkFrameRunning() : w.captionRunning());
        QCOMPARE(w.lines(), lines);
        clock->Advance(1);
        QVERIFY(!w.darkFrameRunning() && !w.captionRunning());
        QVERIFY(settle());
        switch (kind) {
        case 0:
            QCOMPARE(w.levelNum(), 0);
            QVERIFY(w.lines() != lines);
            QVERIFY(w.StartBtn->isVisible());
            break;
        case 1:
            QCOMPARE(w.levelNum(), 1);
            QCOMPARE(w.LevelLabel->text(), LevelCaption(1));
            QVERIFY(w.StartBtn->isVisible());
            break;
        default:
            QCOMPARE(w.lines(), lines);
            QCOMPARE(w.LevelLabel->text(), caption);
            QVERIFY(w.levelStarted());
            break;
        }
        QCOMPARE(gamecheck::violation(w), QString());
    }

    // Three layers: the dark frame closing or a level's caption flying in, a
    // Ctrl+T replay over it, and the About dialog over both. Closing the
    // dialog lets only the replay go on; the layer beneath stands still until
    // the replay has landed, then goes on from where it stood.
    void layersGoOnFromTheTop_data()
    {
        QTest::addColumn<int>("kind"); // 0 failure, 1 level completed
        QTest::addColumn<int>("total"); // the bottom layer's length in ms
        QTest::newRow("dark frame") << 0 << DarkFrameMs;
        QTest::newRow("level caption") << 1 << CaptionFlightMs;
    }
    void layersGoOnFromTheTop()
    {
        QFETCH(int, kind);
        QFETCH(int, total);
        constexpr int openAt = 200;
        TForm1 &w = shown();
        QDialog about(&w);
        w.SetAboutForm(&about);
        playFor(kind);
        beginOutcome(kind);
        clock->Advance(openAt);
        QObject *bottom = kind == 0 ? static_cast<QObject *>(w.findChild<TDarkFrame *>())
                                    : (flights(w) == 1 ? flying(w).front() : nullptr);
        QVERIFY2(bottom, kind == 0 ? "no dark frame after leaving the path" : "no level caption in flight");
        const auto bottomFrames = [bottom] {
            if (auto *frame = qobject_cast<TDarkFrame *>(bottom))
                return frame->Frames();
            return static_cast<TFlyingCaption *>(bottom)->Frames();
        };
        const int stood = bottomFrames();

        QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(flights(w), kind == 0 ? 1 : 2);
        TFlyingCaption *replay = flying(w).back();
        QVERIFY(replay != bottom);
        constexpr int flown = 100; // before the dialog opens
        clock->Advance(flown);
        QCOMPARE(replay->Frames(), 1 + flown / FlightStepMs);
        QCOMPARE(bottomFrames(), stood);

        const auto inDialog = driven::inNextModal([&](QWidget *) {
            clock->Advance(5000);
            QCOMPARE(replay->Frames(), 1 + flown / FlightStepMs);
            QCOMPARE(bottomFrames(), stood);
        });
        QTest::mouseClick(w.LevelLabel1, Qt::LeftButton);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!about.isVisible());
        // Only the replay goes on, to its end a whole flight after it began.
        clock->Advance(FlightStepMs);
        QCOMPARE(replay->Frames(), 2 + flown / FlightStepMs);
        QCOMPARE(bottomFrames(), stood);
        clock->Advance(CaptionFlightMs - flown - FlightStepMs - 1);
        QCOMPARE(flights(w), kind == 0 ? 1 : 2);
        QCOMPARE(bottomFrames(), stood);
        clock->Advance(1);
        QCOMPARE(flights(w), kind == 0 ? 0 : 1);
        QCOMPARE(w.LevelLabel->text(), LevelCaption(0));
        // Then the layer beneath, with the time it had left.
        clock->Advance(total - openAt - 1);
        QVERIFY(bottomFrames() > stood);
        QVERIFY(kind == 0 ? w.darkFrameRunning() : w.captionRunning());
        clock->Advance(1);
        QVERIFY(!w.darkFrameRunning() && !w.captionRunning());
        QVERIFY(settle());
        QCOMPARE(w.levelNum(), kind);
        QCOMPARE(w.LevelLabel->text(), LevelCaption(kind));
        QVERIFY(w.StartBtn->isVisible());
        QCOMPARE(gamecheck::violation(w), QString());
    }

    // While the dark picture stands, input waits until the level has started
    // again and its prize has grown, and is then handled on the new level:
    // Enter finds Start shown again, "?" a new level behind its dialog. On a
    // window that is not exposed the prize grows in at once, inside the
    // restart, and the input goes then, not before the restart is complete.
    void inputDuringTheDarkPauseWaitsForTheRestart_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("exposed");
        for (const char *input : {"Enter", "?", "Ctrl+T"}) {
            QTest::newRow(input) << input << true;
            QTest::addRow("%s, window not exposed", input) << input << false;
        }
    }
    void inputDuringTheDarkPauseWaitsForTheRestart()
    {
        QFETCH(QString, input);
        QFETCH(bool, exposed);
        TForm1 &w = shown();
        QDialog about(&w);
        w.SetAboutForm(&about);
        w.StartBtnClick();
        const TLines failed = w.lines();
        fail();
        clock->Advance(InTheDarkPauseMs);
        QVERIFY(w.darkFrameRunning());
        QVERIFY(w.isHoldingInput());
        if (!exposed)
            setExposed(w.windowHandle(), false);
        struct Seen {
            bool opened = false, newLevel = false, startShown = false, grown = false;
        } seen;
        std::optional<driven::NextModal> inDialog;
        if (input == "?")
            inDialog.emplace(
                [&](QWidget *) { seen = {true, w.lines() != failed, w.StartBtn->isVisible(), !w.prizeGrowing()}; },
                std::source_location::current());
        if (input == "Enter")
            QTest::keyClick(&w, Qt::Key_Return);
        else if (input == "?")
            QTest::mouseClick(w.LevelLabel1, Qt::LeftButton);
        else
            QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(w.heldInputCount(), 1);
        clock->Advance(DarkFrameMs - InTheDarkPauseMs - 1);
        QVERIFY(w.darkFrameRunning());
        QCOMPARE(w.heldInputCount(), 1);
        QVERIFY(!seen.opened);
        QCOMPARE(flights(w), 0);
        clock->Advance(1); // the level starts again and its prize grows
        QVERIFY(!w.darkFrameRunning());
        if (exposed) {
            QVERIFY(w.prizeGrowing());
            QCOMPARE(w.heldInputCount(), 1);
            clock->Advance(PrizeGrowMs);
        }
        QVERIFY(!w.prizeGrowing());
        QCOMPARE(w.heldInputCount(), 0);
        QVERIFY(w.lines() != failed);
        if (input == "Enter") {
            QVERIFY(w.levelStarted());
            QVERIFY(!w.StartBtn->isVisible());
        } else if (input == "?") {
            QVERIFY(seen.opened);
            QVERIFY(seen.newLevel);
            QVERIFY(seen.startShown);
            QVERIFY(seen.grown);
            QVERIFY(!about.isVisible());
        } else {
            QCOMPARE(flights(w), 1);
        }
        QCOMPARE(w.LevelLabel->text(), LevelCaption(0));
        if (!exposed)
            setExposed(w.windowHandle(), true);
        QVERIFY(settle());
        QCOMPARE(gamecheck::violation(w), QString());
    }

    // Enter while the dark picture stands starts play on the new level and
    // puts the pointer on its path. Movements made meanwhile were where the
    // pointer was before it moved: none is judged, whatever waited with them,
    // and play goes on from the path's start, armed.
    void movesBehindAHeldStartAreDropped_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("input"); // E Enter, g a small move on the ground, ? "?", T Ctrl+T
        const auto placed = {std::pair("placed at once", TPointerPlacer::Result::Placed),
                             std::pair("placed after a round trip", TPointerPlacer::Result::Pending)};
        for (const auto &[how, result] : placed)
            for (const char *input : {"Eggg", "gEgg", "Eg?g", "?gEg", "TgEg", "EgTg", "?gg", "Tgg"})
                QTest::addRow("%s, %s", how, input) << int(result) << QString::fromLatin1(input);
    }
    void movesBehindAHeldStartAreDropped()
    {
        QFETCH(int, result);
        QFETCH(QString, input);
        TForm1 &w = shown();
        QDialog about(&w);
        w.SetAboutForm(&about);
        auto owned = std::make_unique<RoundTripPlacer>(TPointerPlacer::Result(result));
        RoundTripPlacer *placer = owned.get();
        w.SetPointerPlacer(std::move(owned));
        const bool roundTrip = TPointerPlacer::Result(result) == TPointerPlacer::Result::Pending;
        w.StartBtnClick();
        if (roundTrip)
            Q_EMIT placer->Finished(true);
        fail();
        clock->Advance(InTheDarkPauseMs);
        QVERIFY(w.isHoldingInput());
        // A hand resting on the mouse moves it by a pixel or two.
        const QPoint ground = groundPixel(w);
        QList<QPoint> moved;
        for (QChar c : input) {
            if (c == 'E') {
                QTest::keyClick(&w, Qt::Key_Return);
            } else if (c == '?') {
                QTest::mouseClick(w.LevelLabel1, Qt::LeftButton);
            } else if (c == 'T') {
                QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
            } else {
                moved.append(ground + QPoint(int(moved.size()), 1));
                QTest::mouseMove(w.GameBox, moved.back());
            }
        }
        QCOMPARE(w.heldInputCount(), int(input.size()));
        std::optional<driven::NextModal> inDialog;
        if (input.contains('?'))
            inDialog.emplace([&](QWidget *) { QVERIFY2(!w.darkFrameRunning(), "the dialog opened over a failure"); },
                             std::source_location::current());
        placer->asked.reset();
        clock->Advance(DarkFrameMs - InTheDarkPauseMs + PrizeGrowMs); // the level starts again, its prize grows, the input goes
        const bool start = input.contains('E');
        QCOMPARE(placer->asked.has_value(), start);
        // The moves would have failed the new level, had they been judged.
        for (QPoint p : moved)
            QVERIFY2(w.GameBox->field().Judge(p.x(), p.y()) == MoveVerdict::OffPath,
                     qPrintable(QStringLiteral("%1,%2 is on the new path").arg(p.x()).arg(p.y())));
        if (start && roundTrip) {
            QVERIFY(w.placingPointer());
            Q_EMIT placer->Finished(true);
        }
        QCOMPARE(w.heldInputCount(), 0);
        inDialog.reset();
        QVERIFY2(!w.darkFrameRunning(), "a move from before the pointer was placed was judged");
        // Nothing fails while the pointer rests on the path's start.
        clock->Advance(3000);
        QVERIFY(!w.darkFrameRunning());
        QVERIFY(settle());
        QCOMPARE(w.levelStarted(), start);
        QCOMPARE(w.StartBtn->isVisible(), !start);
        QCOMPARE(w.lines().size(), size_t(1));
        QCOMPARE(gamecheck::violation(w), QString());
        // And from there every movement is judged as usual.
        const QPoint off = moved.back();
        w.GameBoxMouseMove(off.x(), off.y());
        QCOMPARE(w.darkFrameRunning(), start);
    }

    // Ctrl+T over the closing dark frame: the frame stands still while the
    // caption flies, then closes on from where it was.
    void ctrlTDuringTheDarkFrameNests()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        fail();
        clock->Advance(300);
        QVERIFY(!w.isHoldingInput());
        auto *frame = w.findChild<TDarkFrame *>();
        QVERIFY2(frame, "no dark frame after leaving the path");
        const int frames = frame->Frames();
        const QRegion dark = frame->Dark();
        QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(flights(w), 1);
        clock->Advance(CaptionFlightMs - 1);
        QCOMPARE(frame->Frames(), frames);
        QCOMPARE(frame->Dark(), dark);
        QCOMPARE(flights(w), 1);
        clock->Advance(1);
        QCOMPARE(flights(w), 0);
        QCOMPARE(w.LevelLabel->text(), LevelCaption(0));
        // The rest of the frame as it was due: the whole frame's time, and the flight.
        clock->Advance(DarkFrameMs - 300 - 1);
        QVERIFY(w.darkFrameRunning());
        QCOMPARE(frame->Frames(), DarkSteps);
        clock->Advance(1);
        QVERIFY(!w.darkFrameRunning());
        QVERIFY(settle());
        QCOMPARE(gamecheck::violation(w), QString());
    }

    // "?" while the prize grows is input like any other: it waits.
    void aboutWaitsForThePrize()
    {
        TForm1 &w = shown();
        QDialog about(&w);
        w.SetAboutForm(&about);
        w.StartBtnClick();
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        QVERIFY(w.prizeGrowing());
        bool opened = false;
        bool grown = false;
        const auto inDialog = driven::inNextModal([&](QWidget *) {
            opened = true;
            grown = !w.prizeGrowing();
        });
        w.AboutActionExecute();
        QVERIFY(!about.isVisible());
        QVERIFY(!opened);
        clock->Advance(PrizeGrowMs);
        QVERIFY(opened);
        QVERIFY(grown);
    }

    // A window closed at any moment of an animation stops it there: no later
    // frame, no new level, nothing painted, and it is released cleanly.
    void closingStopsEverything_data()
    {
        QTest::addColumn<int>("kind"); // 0 failure, 1 level completed, 2 replay
        QTest::addColumn<int>("closeAt");
        // Across the closing frame, its pause, the restart's prize grow and after.
        for (int at : {0, 100, DarkClosedMs - 10, InTheDarkPauseMs, DarkFrameMs - 1, DarkFrameMs,
                       DarkFrameMs + PrizeGrowMs / 3, DarkFrameMs + PrizeGrowMs + 50})
            QTest::addRow("failure, %d ms", at) << 0 << at;
        // Across the flight, the next level's prize grow and after.
        for (int at : {0, 300, CaptionFlightMs, CaptionFlightMs + PrizeGrowMs / 3, CaptionFlightMs + PrizeGrowMs + 10})
            QTest::addRow("level completed, %d ms", at) << 1 << at;
        QTest::newRow("replayed caption") << 2 << 100;
    }
    void closingStopsEverything()
    {
        QFETCH(int, kind);
        QFETCH(int, closeAt);
        TForm1 &w = shown();
        playFor(kind);
        beginOutcome(kind);
        clock->Advance(closeAt);
        const TLines lines = w.lines();
        const int level = w.levelNum();
        const double ratio = w.prizeRatio();
        const QString caption = w.LevelLabel->text();
        QVERIFY(w.close());
        QVERIFY(!w.animationRunning());
        clock->Advance(5000);
        QTest::qWait(20);
        QCOMPARE(w.lines(), lines);
        QCOMPARE(w.levelNum(), level);
        QCOMPARE(w.prizeRatio(), ratio);
        QCOMPARE(w.LevelLabel->text(), caption);
        QCOMPARE(w.findChildren<TDarkFrame *>().size(), 0);
        QCOMPARE(w.findChildren<TFlyingCaption *>().size(), 0);
    }

    // A close that the platform hands over from inside a paint (Wayland's
    // backing store reads the compositor's events while it waits for a
    // buffer) waits until the paint is done, then closes the window. Both
    // windows are guarded.
    void closeDuringAPaintWaitsForIt_data()
    {
        QTest::addColumn<bool>("about");
        QTest::newRow("main window") << false;
        QTest::newRow("About window") << true;
    }
    void closeDuringAPaintWaitsForIt()
    {
        QFETCH(bool, about);
        TForm1 &main = shown();
        std::unique_ptr<TAboutForm> dialog;
        QWidget *w = &main;
        if (about) {
            dialog = std::make_unique<TAboutForm>(&main, ThisModule(), [](const QString &) {});
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            w = dialog.get();
        }
        struct Closer : QObject
        {
            QWidget *window = nullptr;
            bool asked = false;
            bool closedInPaint = false;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint && !asked) {
                    asked = true;
                    QCloseEvent close;
                    QCoreApplication::sendEvent(window->windowHandle(), &close);
                    closedInPaint = !window->isVisible();
                }
                return false;
            }
        } closer;
        closer.window = w;
        w->installEventFilter(&closer);
        w->repaint();
        QVERIFY(closer.asked);
        QVERIFY(!closer.closedInPaint);
        QVERIFY(w->isVisible());
        QTRY_VERIFY(!w->isVisible());
    }

    // On Wayland a close stops the window's painting and goes on only once
    // its update requests have been answered (Qt's frame thread has let go
    // of the window), or when no answer comes within the time allowed. A
    // refused close gives the window its painting back, and so does the
    // next show.
    void closeAwaitsTheFramesAnswers_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered") << false << true;
        QTest::newRow("unanswered") << false << false;
        QTest::newRow("refused") << true << true;
    }
    void closeAwaitsTheFramesAnswers()
    {
        QFETCH(bool, refused);
        QFETCH(bool, answered);
        struct Window : QWidget
        {
            bool refuse = false;
            int closes = 0;
            void closeEvent(QCloseEvent *e) override
            {
                ++closes;
                e->setAccepted(!refuse);
            }
        } w;
        w.refuse = refused;
        auto *guard = new TCloseAfterPaint(&w, true);
        Q_UNUSED(guard);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The platform's answers, counted; swallowed for a compositor that
        // does not answer (installed last, this filter sees them first).
        struct Answers : QObject
        {
            bool swallow = false;
            int seen = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() != QEvent::UpdateRequest)
                    return false;
                ++seen;
                return swallow;
            }
        } answers;
        answers.swallow = !answered;
        w.windowHandle()->installEventFilter(&answers);

        QCloseEvent close;
        QElapsedTimer sinceClose;
        sinceClose.start();
        QCoreApplication::sendEvent(w.windowHandle(), &close);
        QVERIFY(!close.isAccepted());
        QVERIFY(w.isVisible());
        QCOMPARE(w.closes, 0);
        QVERIFY(!w.updatesEnabled());
        if (answered) {
            QTRY_COMPARE(w.closes, 1);
            QCOMPARE(answers.seen, TCloseAfterPaint::Answers);
        } else {
            QTRY_VERIFY(answers.seen > 0);
            QCOMPARE(w.closes, 0);
            // The wait for a silent compositor runs on the wall clock: not
            // at once, but well within ten times its bound.
            // (Qt's coarse timers may fire up to 5 % early.)
            QTRY_COMPARE_WITH_TIMEOUT(w.closes, 1, 10 * TCloseAfterPaint::AnswerTimeout);
            QVERIFY(sinceClose.elapsed() >= TCloseAfterPaint::AnswerTimeout * 9 / 10);
        }
        QCOMPARE(w.isVisible(), refused);
        QCOMPARE(w.updatesEnabled(), refused);
        if (!refused) {
            w.show();
            QVERIFY(w.updatesEnabled());
        }
    }

    void closingWithDeleteOnCloseReleasesTheWindow()
    {
        auto *w = new TForm1;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TForm1> alive(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->StartBtnClick();
        w->GameBoxMouseMove(w->lines().back().X2, w->lines().back().Y2);
        QVERIFY(w->prizeGrowing());
        QVERIFY(w->close());
        QTRY_VERIFY(alive.isNull());
        clock->Advance(5000);
    }

    void resizeFollowsAnchors()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        reachPrize();
        const TLines made = w.lines();
        w.resize(1000, 700);
        QTRY_COMPARE(w.size(), QSize(1000, 700));
        QCOMPARE(w.GameBox->geometry(), QRect(8, 25, 984, 635));
        QCOMPARE(w.StartBtn->geometry(), QRect(374, 89, 75, 39));
        QCOMPARE(w.LevelLabel1->x() + w.LevelLabel1->width(), 990);
        QCOMPARE(w.LevelLabel1->y(), 8);
        QCOMPARE(w.ProgressBar1->geometry(), QRect(8, 660, 984, 20));
        QCOMPARE(w.StatusBar1->geometry(), QRect(0, 677, 1000, 23));
        // Segments already made stay where they were.
        QCOMPARE(w.lines(), made);
        // The next paint fills the whole new field; new segments use its size.
        w.GameBox->repaint();
        QCOMPARE(w.GameBox->field().Size(), QSize(984, 635));
        QCOMPARE(w.GameBox->field().Pixel(980, 630), FieldColor);
        reachPrize();
        QCOMPARE(w.lines().size(), made.size() + 1);
        QVERIFY(std::equal(made.begin(), made.end(), w.lines().begin()));
        QCOMPARE(w.fieldSizeAt(int(made.size())), QSize(984, 635));
        bool usedNewRoom = false;
        for (int i = 0; i < 200 && !usedNewRoom; ++i) {
            w.StartLevel(0);
            for (int k = 0; k < 9; ++k)
                w.AddLine();
            for (const TLine &s : w.lines()) {
                QVERIFY(s.X2 < 984 - 25 && s.Y2 < 635 - 25);
                usedNewRoom |= s.X2 >= 599 || s.Y2 >= 390;
            }
        }
        QVERIFY(usedNewRoom);
        QVERIFY(settle());
        // Smaller than the minimum gives the minimum, the design layout
        // again, once the platform has answered.
        w.resize(300, 200);
        QWindowSystemInterface::flushWindowSystemEvents();
        QCOMPARE(w.size(), QSize(ClientWidth, ClientHeight));
        QCOMPARE(w.windowHandle()->geometry().size(), QSize(ClientWidth, ClientHeight));
        QCOMPARE(w.GameBox->geometry(), QRect(8, 25, 624, 415));
        QCOMPARE(w.ProgressBar1->geometry(), QRect(8, 440, 624, 20));
    }

    void shownPixelsAreTestedPixels()
    {
        // Run under QT_SCALE_FACTOR=2 as well: each field pixel must show as a
        // block of device pixels of exactly its colour.
        TForm1 &w = shown();
        w.StartBtnClick();
        for (int k = 0; k < 4; ++k)
            reachPrize();
        QString mismatch = gamecheck::shownFieldMismatch(w.GameBox);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // The same in the window: the field at its place there (a fractional
        // device position at 1.5), painted only where it is repainted.
        const QRegion repainted = QRegion(40, 60, 200, 100) + QRegion(300, 200, 150, 120);
        mismatch = gamecheck::shownInWindowMismatch(&w, w.GameBox, repainted);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // And the pointer: a logical position anywhere in a pixel names it.
        QCOMPARE(TGameBox::PixelAt(QPointF(10.99, 3.5)), QPoint(10, 3));
        QCOMPARE(TGameBox::PixelAt(QPointF(-0.5, 0.0)), QPoint(-1, 0));
    }

    // The same animations on the real clock, against the wall clock: never
    // faster than their pace, and frames not much slower than it, half
    // their interval again at most; the dark picture's pause likewise.
    void animationsKeepTheirPace_data()
    {
        QTest::addColumn<int>("kind"); // 0 the dark frame, 1 a caption's flight, 2 the prize growing
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("totalMs");
        QTest::addColumn<int>("pauseMs"); // the dark picture's, after the last step; 0 for none
        QTest::newRow("dark frame") << 0 << DarkSteps << DarkStepMs << DarkFrameMs << DarkPauseMs;
        QTest::newRow("caption") << 1 << FlightFrames(ClientWidth) << FlightStepMs << CaptionFlightMs << 0;
        QTest::newRow("prize grow") << 2 << GrowFrames << GrowStepMs << PrizeGrowMs << 0;
    }
    void animationsKeepTheirPace()
    {
        QFETCH(int, kind);
        QFETCH(int, frames);
        QFETCH(int, stepMs);
        QFETCH(int, totalMs);
        QFETCH(int, pauseMs);
        TForm1 &w = shown();
        if (kind == 2)
            w.StartBtnClick();
        std::unique_ptr<TDarkFrame> frame;
        std::unique_ptr<TFlyingCaption> caption;
        std::optional<QSignalSpy> done;
        std::function<int()> framesShown;
        QElapsedTimer wall;
        wall.start();
        if (kind == 0) {
            frame = std::make_unique<TDarkFrame>(&w);
            done.emplace(frame.get(), &TDarkFrame::Finished);
            frame->Start();
            framesShown = [&frame] { return frame->Frames(); };
        } else if (kind == 1) {
            caption = std::make_unique<TFlyingCaption>(&w, w.LevelLabel, LevelCaption(5));
            done.emplace(caption.get(), &TFlyingCaption::Finished);
            caption->Start();
            framesShown = [&caption] { return caption->Frames(); };
        } else {
            done.emplace(&w, &TForm1::AnimationFinished);
            w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
            QVERIFY(w.prizeGrowing());
            framesShown = [&w] { return qRound(w.prizeRatio() * GrowFrames); };
        }
        driven::FrameTimes times(framesShown);
        // On a busy machine every timer comes late, the frames' too; they
        // are held to the pace of a plain timer of their interval beside
        // them, which is their own wherever the machine keeps up.
        driven::TimerPace plain(stepMs);
        double pause = 0.0;
        const auto atTheEnd = [&](const auto *sender, auto signal) {
            times.SampleOn(sender, signal);
            connect(sender, signal, this, [&] { pause = times.SinceLastFrame(); });
        };
        if (frame)
            atTheEnd(frame.get(), &TDarkFrame::Finished);
        else if (caption)
            atTheEnd(caption.get(), &TFlyingCaption::Finished);
        else
            atTheEnd(&w, &TForm1::AnimationFinished);
        QVERIFY(done->wait(5000));
        QCOMPARE(times.Frames(), frames);
        QVERIFY2(wall.elapsed() >= totalMs, qPrintable(QString::number(wall.elapsed())));
        QVERIFY2(times.MedianInterval() <= 1.5 * std::max<double>(stepMs, plain.MedianInterval()),
                 qPrintable(QStringLiteral("frames %1 ms apart, a plain timer's %2 ms")
                                .arg(times.MedianInterval())
                                .arg(plain.MedianInterval())));
        if (pauseMs > 0)
            QVERIFY2(pause <= 1.5 * pauseMs, qPrintable(QStringLiteral("a pause of %1 ms").arg(pause)));
    }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
