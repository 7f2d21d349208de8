// Helpers for tests that run the game's animations on a manual clock, and
// for checks made inside a modal dialog.
#pragma once

#include "manualclock.h"
#include "tform1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <source_location>
#include <vector>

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

// Runs `work` in the next modal dialog to open while the returned guard
// lives, then closes that dialog, whether or not a check in `work` failed: a
// failed check must end the test, not leave it waiting in a dialog nobody
// closes. The dialog is looked for from a real timer, which only the
// dialog's own loop runs. When the guard goes, so does the timer, so `work`
// never runs on a later test's dialog with this one's locals gone; and if no
// dialog opened meanwhile, the test fails there.
class [[nodiscard]] NextModal
{
public:
    NextModal(std::function<void(QWidget *dialog)> work, std::source_location where)
        : poll_(new QTimer), where_(where)
    {
        QObject::connect(poll_.get(), &QTimer::timeout, poll_.get(), [this, work = std::move(work)] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            poll_->stop();
            ran_ = true;
            work(dialog);
            if (dialog->isVisible())
                dialog->close();
        });
        poll_->start(5);
    }
    NextModal(const NextModal &) = delete;
    NextModal &operator=(const NextModal &) = delete;
    ~NextModal()
    {
        poll_.reset();
        if (!ran_ && !QTest::currentTestFailed())
            QTest::qFail("no modal dialog opened", where_.file_name(), int(where_.line()));
    }
    bool ran() const { return ran_; }

private:
    std::unique_ptr<QTimer> poll_;
    std::source_location where_;
    bool ran_ = false;
};

inline NextModal inNextModal(std::function<void(QWidget *dialog)> work,
                             std::source_location where = std::source_location::current())
{
    return NextModal(std::move(work), where);
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The intervals in ms at which a plain repeating timer of `intervalMs` fires
// in this event loop while it lives: what any timer can keep up with here.
class TimerPace
{
public:
    explicit TimerPace(int intervalMs)
    {
        wall_.start();
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double ms = wall_.nsecsElapsed() / 1e6;
            intervals_.push_back(ms - lastMs_);
            lastMs_ = ms;
        });
        timer_.start(intervalMs);
    }
    double MedianInterval() const { return Median(intervals_); }

private:
    QTimer timer_;
    QElapsedTimer wall_;
    double lastMs_ = 0.0;
    std::vector<double> intervals_;
};

// The wall-clock times at which an animation on the real clock shows its
// frames, seen as changes of `frame` (a count of frames shown) from a poll
// every millisecond. Begin it right after the animation's first frame.
class FrameTimes
{
public:
    explicit FrameTimes(std::function<int()> frame) : frame_(std::move(frame)), last_(frame_())
    {
        wall_.start();
        poll_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&poll_, &QTimer::timeout, [this] { Sample(); });
        poll_.start(1);
    }
    // Also looks at once when `sender` emits `signal`: the last frame comes
    // with the signal that ends the animation, before the poll could see it.
    template<typename Sender, typename Signal>
    void SampleOn(const Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, &poll_, [this] { Sample(); });
    }
    // The median time between frames in ms, after the first; a stall now
    // and then on a busy machine moves it little, frames slow throughout do.
    double MedianInterval() const { return Median(intervals_); }
    // Since the last frame seen, in ms.
    double SinceLastFrame() const { return wall_.nsecsElapsed() / 1e6 - lastMs_; }
    int Frames() const { return last_; }

private:
    void Sample()
    {
        const int now = frame_();
        if (now == last_)
            return;
        const double ms = wall_.nsecsElapsed() / 1e6;
        // Frames that came between two looks share the time they took.
        for (int k = last_; k < now; ++k)
            intervals_.push_back((ms - lastMs_) / (now - last_));
        last_ = now;
        lastMs_ = ms;
    }

    std::function<int()> frame_;
    int last_;
    double lastMs_ = 0.0;
    std::vector<double> intervals_;
    QElapsedTimer wall_;
    QTimer poll_;
};

} // namespace driven
