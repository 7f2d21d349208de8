// The main window driven as the player drives it, on the offscreen platform.
#include "darkframe.h"
#include "gamecheck.h"
#include "flyingcaption.h"
#include "level.h"
#include "random.h"
#include "tform1.h"

#include <QtTest>
#include <memory>

namespace {

QPoint prizePixel(const TForm1 &w)
{
    return {w.lines().back().X2, w.lines().back().Y2};
}

QPoint pathStart(const TForm1 &w)
{
    return {w.lines().front().X1, w.lines().front().Y1};
}

bool waitForAnimation(TForm1 &w, int timeoutMs = 5000)
{
    if (!w.animationRunning())
        return true;
    QSignalSpy spy(&w, &TForm1::AnimationFinished);
    return spy.wait(timeoutMs) && !w.animationRunning();
}

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    TForm1 &shown()
    {
        form = std::make_unique<TForm1>();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the main window was never exposed");
        return *form;
    }

private Q_SLOTS:
    void init() { RandSeed(QTest::currentDataTag() ? qHash(QByteArray(QTest::currentTestFunction()) + QTest::currentDataTag()) : 11); }
    void cleanup() { form.reset(); }

    void designLayout()
    {
        TForm1 &w = shown();
        QCOMPARE(w.windowTitle(), QStringLiteral("Петлянка"));
        QCOMPARE(w.size(), QSize(640, 480));
        QCOMPARE(w.minimumSize(), QSize(640, 480));
        QCOMPARE(w.GameBox->geometry(), QRect(8, 25, 624, 415));
        QCOMPARE(w.StartBtn->geometry(), QRect(374, 89, 75, 39));
        QCOMPARE(w.StartBtn->text(), QStringLiteral("Пуск!"));
        QCOMPARE(w.StartBtn->font().pixelSize(), 19);
        QVERIFY(w.StartBtn->font().bold());
        QCOMPARE(w.LevelLabel->pos(), QPoint(8, 8));
        QCOMPARE(w.LevelLabel->font().pixelSize(), 13);
        QCOMPARE(w.LevelLabel1->text(), QStringLiteral("?"));
        QCOMPARE(w.LevelLabel1->geometry().topLeft(), QPoint(624, 8));
        QCOMPARE(w.LevelLabel1->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(w.ProgressBar1->geometry(), QRect(8, 440, 624, 20));
        QCOMPARE(w.StatusBar1->geometry(), QRect(0, 457, 640, 23));
        QCOMPARE(w.TestAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        QCOMPARE(w.TestAction->text(), QStringLiteral("TestAction"));
        QCOMPARE(w.AboutAction->text(), QStringLiteral("?"));
        // The Start button lies over the play field.
        QVERIFY(w.children().indexOf(w.StartBtn) > w.children().indexOf(w.GameBox));
    }

    void firstShowMakesLevelOne()
    {
        TForm1 &w = shown();
        QCOMPARE(w.LevelLabel->text(), QStringLiteral("Уровень 1"));
        QCOMPARE(w.levelNum(), 0);
        QCOMPARE(w.levelLineWidth(), 50);
        QCOMPARE(w.lines().size(), size_t(1));
        QCOMPARE(pathStart(w), QPoint(403, 83));
        QCOMPARE(w.ProgressBar1->maximum(), 10);
        QCOMPARE(w.ProgressBar1->value(), 0);
        QVERIFY(!w.levelStarted());
        QVERIFY(w.StartBtn->isVisible());
        // The prize is at full size: round(50 * 0.9999999999999999) = 50.
        QVERIFY(w.prizeRatio() > 0.99 && w.prizeRatio() < 1.0);
        QCOMPARE(w.GameBox->field().Pixel(prizePixel(w).x(), prizePixel(w).y()), PrizeColor);
    }

    void levelStartWidthsAndRestart()
    {
        TForm1 &w = shown();
        w.StartLevel(9);
        QCOMPARE(w.levelLineWidth(), 12);
        QCOMPARE(w.LevelLabel->text(), QStringLiteral("Уровень 10"));
        w.StartLevel(1);
        QCOMPARE(w.levelLineWidth(), 38);
        const TLines before = w.lines();
        w.StartLevel(1);
        QCOMPARE(w.levelLineWidth(), 38);
        QCOMPARE(w.LevelLabel->text(), QStringLiteral("Уровень 2"));
        QCOMPARE(w.lines().size(), size_t(1));
        QVERIFY(w.lines() != before);
        QCOMPARE(w.lastPoint(), prizePixel(w));
    }

    void movesBeforeStartAreIgnored()
    {
        TForm1 &w = shown();
        const TLines before = w.lines();
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        const QPoint ground = gamecheck::groundPixel(w.GameBox->field());
        w.GameBoxMouseMove(ground.x(), ground.y());
        QTest::mouseMove(w.GameBox, prizePixel(w));
        QCOMPARE(w.lines(), before);
        QVERIFY(!w.animationRunning());
        QVERIFY(w.StartBtn->isVisible());
    }

    void startArmsPlay()
    {
        TForm1 &w = shown();
        w.StartBtn->click();
        QVERIFY(!w.StartBtn->isVisible());
        QVERIFY(w.levelStarted());
        // The pixel under the button's centre is path: play survives the first move.
        w.GameBoxMouseMove(pathStart(w).x(), pathStart(w).y());
        QVERIFY(w.levelStarted());
        QCOMPARE(w.lines().size(), size_t(1));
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
            w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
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
        QVERIFY(waitForAnimation(w));
        QCOMPARE(w.levelNum(), 1);
        QCOMPARE(w.levelLineWidth(), 38);
        QCOMPARE(w.LevelLabel->text(), QStringLiteral("Уровень 2"));
        QCOMPARE(w.lines().size(), size_t(1));
        QCOMPARE(w.ProgressBar1->value(), 0);
        QVERIFY(w.StartBtn->isVisible());
        QVERIFY(!w.levelStarted());
    }

    void leavingThePathRestartsTheLevel()
    {
        TForm1 &w = shown();
        w.StartLevel(4);
        w.StartBtnClick();
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        QCOMPARE(w.ProgressBar1->value(), 1);
        const TLines before = w.lines();
        const QPoint ground = gamecheck::groundPixel(w.GameBox->field());
        w.GameBoxMouseMove(ground.x(), ground.y());
        QVERIFY(!w.levelStarted());
        QVERIFY(w.darkFrameRunning());
        QVERIFY(!w.StartBtn->isVisible());
        // The failed path stays until the frame has closed.
        QCOMPARE(w.lines(), before);
        QVERIFY(waitForAnimation(w));
        QCOMPARE(w.levelNum(), 4);
        QCOMPARE(w.levelLineWidth(), 21);
        QCOMPARE(w.LevelLabel->text(), QStringLiteral("Уровень 5"));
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
        QElapsedTimer clock;
        clock.start();
        frame.Start();
        QCOMPARE(frame.Frames(), 1);
        QVERIFY(done.wait(5000));
        QCOMPARE(frame.Frames(), 24);
        // Closed: every client pixel is dark.
        QCOMPARE(frame.Dark(), QRegion(QRect(0, 0, 640, 480)));
        // About 24 frames 40 ms apart, then a second of the dark picture.
        QVERIFY(clock.elapsed() >= 23 * 40 + 1000);
    }

    void darkFrameCoversFieldAndLabelsButNotTheBars()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        const QPoint ground = gamecheck::groundPixel(w.GameBox->field());
        w.GameBoxMouseMove(ground.x(), ground.y());
        QTest::qWait(1200); // closed, in the dark pause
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
        QVERIFY(waitForAnimation(w));
        QCOMPARE(at(w.GameBox->geometry().topLeft() + QPoint(1, 1)), FieldColor);
    }

    void captionFlight()
    {
        TForm1 &w = shown();
        TFlyingCaption caption(&w, w.LevelLabel, LevelCaption(5));
        QSignalSpy done(&caption, &TFlyingCaption::Finished);
        caption.Start();
        QCOMPARE(caption.y(), 315);
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toString(), QStringLiteral("Уровень 6"));
        QCOMPARE(caption.Frames(), 62);
        QCOMPARE(caption.y(), 10);
        QCOMPARE(caption.LastPointSize(), 11);
    }

    void captionFlightInAWideWindow()
    {
        TForm1 &w = shown();
        w.resize(1800, 480);
        TFlyingCaption caption(&w, w.LevelLabel, LevelCaption(0));
        QSignalSpy done(&caption, &TFlyingCaption::Finished);
        caption.Start();
        QVERIFY(done.wait(10000));
        // (900 - 8 - 4) / 5 rounded up.
        QCOMPARE(caption.Frames(), 178);
        QVERIFY(qAbs(caption.LastPointSize() - 11) <= 1);
    }

    void ctrlTReplaysTheCaption()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(w.captionRunning());
        // Play stays armed during a replay: the path is still tested.
        QVERIFY(w.levelStarted());
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        QCOMPARE(w.lines().size(), size_t(2));
        // Again while it flies: still one flight.
        QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(waitForAnimation(w));
        QCOMPARE(w.LevelLabel->text(), QStringLiteral("Уровень 1"));
        QVERIFY(w.levelStarted());
        QVERIFY(!w.StartBtn->isVisible());
    }

    void levelCompleteDuringAReplay()
    {
        TForm1 &w = shown();
        w.StartBtnClick();
        while (w.lines().size() < 10)
            w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        w.TestActionExecute();
        w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        QVERIFY(waitForAnimation(w));
        QCOMPARE(w.levelNum(), 1);
        QCOMPARE(w.LevelLabel->text(), QStringLiteral("Уровень 2"));
        QVERIFY(w.StartBtn->isVisible());
    }

    void closingMidAnimationTouchesNothingDestroyed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("afterMs");
        QTest::newRow("dark frame closing") << 0 << 100;
        QTest::newRow("dark pause") << 0 << 1200;
        QTest::newRow("level caption") << 1 << 100;
        QTest::newRow("replayed caption") << 2 << 100;
    }
    void closingMidAnimationTouchesNothingDestroyed()
    {
        QFETCH(int, kind);
        QFETCH(int, afterMs);
        auto *w = new TForm1;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TForm1> alive(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->StartBtnClick();
        if (kind == 0) {
            const QPoint ground = gamecheck::groundPixel(w->GameBox->field());
            w->GameBoxMouseMove(ground.x(), ground.y());
        } else if (kind == 1) {
            while (w->lines().size() < 10)
                w->GameBoxMouseMove(w->lines().back().X2, w->lines().back().Y2);
            w->GameBoxMouseMove(w->lines().back().X2, w->lines().back().Y2);
        } else {
            w->TestActionExecute();
        }
        QVERIFY(w->animationRunning());
        QTest::qWait(afterMs);
        QVERIFY(w->close());
        QTRY_VERIFY(alive.isNull());
        QTest::qWait(1500); // any timer left behind would fire now
    }

    void resizeFollowsAnchors()
    {
        TForm1 &w = shown();
        w.resize(1000, 700);
        QTRY_COMPARE(w.size(), QSize(1000, 700));
        QCOMPARE(w.GameBox->geometry(), QRect(8, 25, 984, 635));
        QCOMPARE(w.StartBtn->geometry(), QRect(374, 89, 75, 39));
        QCOMPARE(w.LevelLabel1->geometry().topLeft(), QPoint(984, 8));
        QCOMPARE(w.ProgressBar1->geometry(), QRect(8, 660, 984, 20));
        QCOMPARE(w.StatusBar1->geometry(), QRect(0, 677, 1000, 23));
        // The next paint fills the whole new field; new segments use its size.
        w.GameBox->repaint();
        QCOMPARE(w.GameBox->field().Size(), QSize(984, 635));
        QCOMPARE(w.GameBox->field().Pixel(980, 630), FieldColor);
        const TLine first = w.lines()[0];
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
        // Smaller than the minimum is refused.
        w.resize(300, 200);
        QTest::qWait(50);
        QVERIFY(w.width() >= 640 && w.height() >= 480);
        Q_UNUSED(first);
    }

    void shownPixelsAreTestedPixels()
    {
        // Run under QT_SCALE_FACTOR=2 as well: each field pixel must show as a
        // block of device pixels of exactly its colour.
        TForm1 &w = shown();
        w.StartBtnClick();
        for (int k = 0; k < 4; ++k)
            w.GameBoxMouseMove(prizePixel(w).x(), prizePixel(w).y());
        const QImage shown = w.GameBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal dpr = shown.devicePixelRatio();
        QCOMPARE(shown.size(), (QSizeF(w.GameBox->size()) * dpr).toSize());
        const Field &f = w.GameBox->field();
        for (int py = 0; py < shown.height(); ++py)
            for (int px = 0; px < shown.width(); ++px) {
                const QRgb tested = f.Pixel(int(px / dpr), int(py / dpr));
                if (shown.pixel(px, py) != tested)
                    QFAIL(qPrintable(QString("device pixel %1,%2 at ratio %3").arg(px).arg(py).arg(dpr)));
            }
        // And the pointer: a logical position anywhere in a pixel names it.
        QCOMPARE(TGameBox::PixelAt(QPointF(10.99, 3.5)), QPoint(10, 3));
        QCOMPARE(TGameBox::PixelAt(QPointF(-0.5, 0.0)), QPoint(-1, 0));
    }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
