// Helpers for tests that run the game's animations on a manual clock, and
// for checks made inside a modal dialog.
#pragma once

#include "manualclock.h"
#include "tform1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace driven {

// Moves the clock on, `step` ms at a time, until no animation runs in `w`.
// False when one still runs after `limit` ms.
inline bool settle(TManualClock &clock, const TForm1 &w, qint64 limit = 60000, int step = 10)
{
    for (qint64 spent = 0; w.animationRunning(); spent += step) {
        if (spent >= limit)
            return false;
        clock.Advance(step);
    }
    return true;
}

// Runs `work` in the next modal dialog to open within 10 s, then closes that
// dialog, whether or not a check in `work` failed: a failed check must end
// the test, not leave it waiting in a dialog nobody closes. The dialog is
// looked for from a real timer, which only the dialog's own loop runs.
inline void inNextModal(std::function<void(QWidget *dialog)> work)
{
    auto *poll = new QTimer(qApp);
    auto *wall = new QElapsedTimer;
    wall->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, wall, work = std::move(work)] {
        QWidget *dialog = QApplication::activeModalWidget();
        const bool expired = wall->elapsed() > 10000;
        if ((!dialog || !dialog->isVisible()) && !expired)
            return;
        poll->stop();
        poll->deleteLater();
        delete wall;
        if (expired)
            return;
        work(dialog);
        if (dialog->isVisible())
            dialog->close();
    });
    poll->start(5);
}

} // namespace driven
