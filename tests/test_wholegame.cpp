// One whole game as a player plays it, from the program's start to closing
// its window: three levels won, failures, the About dialog several times.
// In the sanitizer build LeakSanitizer then looks for anything the game
// allocated and lost; everything it made must be gone with the window.
#include "driventime.h"
#include "gamecheck.h"
#include "random.h"
#include "taboutform.h"
#include "tform1.h"

#include <QTest>
#include <chrono>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define PETLYANKA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PETLYANKA_LEAK_CHECK 1
#endif
#endif
#ifdef PETLYANKA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Opens "?" and works the dialog: a few sayings forth and back, then OK.
bool aboutOnce(TForm1 &w, int forth)
{
    bool worked = false;
    const auto inDialog = driven::inNextModal([&](QWidget *dialog) {
        auto *dlg = qobject_cast<TAboutForm *>(dialog);
        if (!dlg)
            return;
        for (int i = 0; i < forth; ++i)
            QTest::mouseClick(dlg->NextBtn, Qt::LeftButton);
        QTest::mouseClick(dlg->PrevBtn, Qt::LeftButton);
        worked = gamecheck::countersViolation(dlg->sayings().showCounters()).isEmpty();
        QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(w.LevelLabel1, Qt::LeftButton);
    return worked;
}

} // namespace

class TestWholeGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startThreeLevelsFailuresAboutClose()
    {
        // Start-up as the program does it: the main window, then the About
        // window, whose creation seeds the generator.
        TManualClock clock;
        auto *form = new TForm1;
        form->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TForm1> alive(form);
        auto about = std::make_unique<TAboutForm>(nullptr, ThisModule(), [](const QString &) {});
        QPointer<TAboutForm> aboutAlive(about.get());
        form->SetAboutForm(about.get());
        RandSeed(3);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(aboutOnce(*form, 3));

        int failures = 0;
        while (form->levelNum() < 3) {
            QTest::mouseClick(form->StartBtn, Qt::LeftButton);
            QVERIFY(form->levelStarted());
            // One failure on every level, half way through.
            const bool fail = failures <= form->levelNum();
            for (int k = 0; k < 10 && form->levelStarted(); ++k) {
                if (fail && k == 5) {
                    const QPoint ground = gamecheck::groundPixel(form->GameBox->field());
                    QTest::mouseMove(form->GameBox, ground);
                    QVERIFY(form->darkFrameRunning());
                    if (failures == 1)
                        QVERIFY(aboutOnce(*form, 1)); // mid-animation
                    ++failures;
                    break;
                }
                QTest::mouseMove(form->GameBox, QPoint(form->lines().back().X2, form->lines().back().Y2));
                if (k < 9)
                    QVERIFY(driven::settle(clock, *form));
                if (k == 2)
                    QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier);
            }
            QVERIFY(driven::settle(clock, *form));
            QVERIFY2(gamecheck::violation(*form).isEmpty(), qPrintable(gamecheck::violation(*form)));
        }
        QCOMPARE(failures, 3);
        QVERIFY(aboutOnce(*form, 40)); // past a whole pass of the sayings
        QCOMPARE(form->LevelLabel->text(), LevelCaption(3));

        // Closing mid-flight of a replayed caption. The shortcut works once
        // the window is active again after the dialog.
        form->activateWindow(); // as the window manager does when a dialog closes
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(form->captionRunning());
        QVERIFY(form->close());
        QTRY_VERIFY(alive.isNull());
        about.reset();
        QVERIFY(aboutAlive.isNull());
        QTest::qWait(50);

#ifdef PETLYANKA_LEAK_CHECK
        // Everything above is gone; whatever the game allocated and no one
        // holds any more is a leak.
        QCOMPARE(__lsan_do_recoverable_leak_check(), 0);
#endif
    }

    // Start-up as the program does it, with nothing seeded by hand: the
    // About window's creation seeds the shared generator from the clock's
    // millisecond tick count, and the main window's first show draws the
    // first path from it.
    void startUpSeedsFromTheClock()
    {
        const auto ticks = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch()).count();
        };
        // A known state that start-up must replace.
        RandSeed(7);
        TForm1 form;
        const qint64 before = ticks();
        TAboutForm about(&form, ThisModule(), [](const QString &) {});
        const qint64 after = ticks();
        form.SetAboutForm(&about);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.lines().size(), size_t(1));
        // A tick of those the creation spanned reproduces the first path.
        const PathGeometry geometry{form.StartBtn->geometry(), form.GameBox->geometry()};
        bool found = false;
        for (qint64 tick = before; tick <= after && !found; ++tick) {
            RandSeed(quint64(tick));
            TLines lines;
            QPoint last(-500, -500);
            AddLine(lines, geometry, form.levelLineWidth(), last);
            found = lines == form.lines();
        }
        QVERIFY2(found, qPrintable(QStringLiteral("the first path comes from no tick in %1..%2").arg(before).arg(after)));
    }
};

QTEST_MAIN(TestWholeGame)
#include "test_wholegame.moc"
