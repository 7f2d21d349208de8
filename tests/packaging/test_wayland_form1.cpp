// The main window on a real Wayland compositor without any input device (a
// headless Weston, started by wayland.sh, which offers no seat): it is shown
// and exposed, with the frame Qt draws itself there; Enter arms play at once,
// since there is no pointer to place, and the window closes cleanly.
// tests/wayland plays the game where the compositor places the pointer.
#include "tform1.h"

#include <QTest>
#include <memory>

class TestWaylandForm1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnWayland()
    {
        // Guards the other checks: on any other platform they prove nothing
        // about Wayland.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    }

    void enterArmsPlayAndTheWindowCloses()
    {
        auto form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->levelNum(), 0);
        QCOMPARE(form->lines().size(), size_t(1));
        QVERIFY(form->StartBtn->isVisible());
        QVERIFY(!form->levelStarted());
        // The first frame shows the full-grown prize.
        const TLine &last = form->lines().back();
        QCOMPARE(form->GameBox->field().Pixel(last.X2, last.Y2), PrizeColor);

        QTest::keyClick(form.get(), Qt::Key_Return);
        QVERIFY(form->levelStarted());
        QVERIFY(form->StartBtn->isHidden());
        // Without a seat the compositor cannot place a pointer: play starts
        // from wherever the pointer is, with nothing to wait for. (Nor can
        // the pointer be seen to stay put: without a seat Qt reports the
        // same position whatever happens, so only the window can tell.)
        QVERIFY(!form->placingPointer());
        // Whatever the window asked the compositor for is handled now; the
        // game must still be armed and on level 1's first segment afterwards.
        QCoreApplication::processEvents();
        QVERIFY(form->levelStarted());
        QCOMPARE(form->levelNum(), 0);
        QCOMPARE(form->lines().size(), size_t(1));
        QVERIFY(!form->animationRunning());
        QVERIFY(!form->placingPointer());

        // On Wayland the close waits for the compositor's answers to the
        // window's last frames (TCloseAfterPaint), so it is not done at once.
        form->close();
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(form->windowHandle() == nullptr || !form->windowHandle()->isExposed());
        form.reset();
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestWaylandForm1)
#include "test_wayland_form1.moc"
