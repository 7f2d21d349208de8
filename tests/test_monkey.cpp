// Long random sessions against the real windows on the offscreen platform:
// pointer movements of every kind, Start, "?", Enter, Ctrl+T, resizes, time
// passing in short and long steps, the About dialog worked while it is open,
// and windows closed mid-animation. After every event the game's rules are
// checked.
//
// Time is driven: the animations run on a manual clock that only the monkey
// moves, so every frame, pause and outcome comes where the session's random
// stream put it, and a session takes no longer than its events. A careful
// player walks the picture to each prize in small steps, as a person would,
// and gets deep into the thin levels; a careless one wanders off the path.
//
// The run is reproducible from its seed, printed at the start. Set
// MONKEY_SEED to replay one and MONKEY_EVENTS to change the length of the
// mixed session.
#include "darkframe.h"
#include "driventime.h"
#include "flyingcaption.h"
#include "gamecheck.h"
#include "level.h"
#include "pathcheck.h"
#include "random.h"
#include "taboutform.h"
#include "tform1.h"
#include "urlcatcher.h"

#include <QRandomGenerator>
#include <QTest>
#include <array>
#include <climits>
#include <deque>
#include <memory>
#include <numbers>
#include <random>
#include <tuple>

namespace {

// Events of the session with all kinds of play, and of the one that plays
// with care throughout to reach the thin levels; both under the sanitizers
// too, where an event costs several times as much.
constexpr int MixedEvents = 70000;
constexpr int DeepEvents = 130000;
// Events of each of the two sessions that must play the same game.
constexpr int ReplayEvents = 3000;
// The deep session must get at least this far (0-based; width 8).
constexpr int DeepLevel = 15;
// The path's width on each level (0-based), written out rather than worked
// out as the game does, so that a wrong rule cannot agree with itself.
// Beyond the table the path only gets thinner.
constexpr std::array<int, 20> WidthOnLevel{50, 38, 30, 25, 21, 19, 17, 15, 14, 12,
                                           12, 11, 10, 9, 9, 8, 8, 8, 7, 7};

enum class Anim { None, PrizeGrow, DarkFrame, DarkPause, LevelCaption, Replay, Count };

// How a session plays: the share of level attempts played with care, and
// whether the window is closed now and then, which starts the game over.
struct Player
{
    double careful;
    bool closes;
};
constexpr Player Mixed{0.7, true};
constexpr Player Careful{1.0, false};

const char *animName(Anim a)
{
    switch (a) {
    case Anim::None: return "no animation";
    case Anim::PrizeGrow: return "the prize growing";
    case Anim::DarkFrame: return "the dark frame";
    case Anim::DarkPause: return "the dark frame's pause";
    case Anim::LevelCaption: return "the level caption";
    case Anim::Replay: return "a replayed caption";
    default: return "?";
    }
}

// A session's random stream: the run's seed and the session's name.
std::mt19937_64 streamFor(quint64 seed, const char *session)
{
    std::seed_seq seq{quint32(seed), quint32(seed >> 32), quint32(qHash(QByteArrayView(session), 0))};
    return std::mt19937_64(seq);
}

quint64 envNumber(const char *name, quint64 fallback)
{
    bool ok = false;
    const quint64 v = qEnvironmentVariable(name).toULongLong(&ok, 0);
    return ok ? v : fallback;
}

// Catches a paint of the field made while the level has no segment.
class PaintWatch : public QObject
{
public:
    QPointer<TForm1> form;
    QString fault;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && form && watched == form->GameBox && form->lines().empty()
            && fault.isEmpty())
            fault = QStringLiteral("the field was painted without a segment");
        return false;
    }
};

// What the game decides, to compare before and after something that must
// not change it.
struct GameState
{
    TLines lines;
    int level = 0;
    bool started = false;
    int progress = 0;
    double ratio = 0;
    int frames = -1; // of the dark frame or the flight on the screen
    QPoint flight;

    bool operator==(const GameState &) const = default;
};

// One monkey session.
class Monkey
{
public:
    // Each session of a run draws from its own stream of the run's seed.
    Monkey(quint64 seed, const char *session, int events, Player player, bool keepNotes = false)
        : seed_(seed), session_(session), events_(events), player_(player), keepNotes_(keepNotes),
          rng_(streamFor(seed, session))
    {
    }
    ~Monkey()
    {
        delete modalPoll_;
        delete form_.data();
        about_.reset();
    }

    // Runs the session; returns an empty string or what went wrong, with
    // the events that led there.
    QString run();

    const std::vector<quint64> &digests() const { return digests_; }
    const std::vector<QString> &notes() const { return notes_; }
    int events() const { return done_; }
    int clockSteps() const { return clockSteps_; }
    qint64 clockTime() const { return clock_.Now(); }
    int windows() const { return windows_; }
    int prizes() const { return prizes_; }
    int levelsCompleted() const { return levelsCompleted_; }
    int failures() const { return failures_; }
    int aboutDuring(Anim a) const { return aboutDuring_[size_t(a)]; }
    int closedDuring(Anim a) const { return closedDuring_[size_t(a)]; }
    int maxLevel() const { return maxLevel_; }
    int narrowest() const { return narrowest_; }

private:
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

    void note(const QString &what);
    QString failure(const QString &what) const;
    Anim runningAnimation() const;
    bool darkPause() const;
    GameState state() const;
    void advance(qint64 ms);
    QString freshWindow();
    QString closeWindow(bool replace = true);
    QString check();
    void fold(quint64 v);
    void foldState();

    // Pointer targets, in play-field coordinates.
    QPoint onPath();
    QPoint besidePath();
    QPoint onPrize();
    QPoint onRing();
    QPoint onGround();
    void moveInField(QPoint p);
    void moveOutsideField();
    void walk();
    void passTime();

    QString step();
    QString openAbout();
    void workAbout(TAboutForm *dlg);

    // Made before any window and gone after them all: every frame timer of
    // the session runs on it.
    TManualClock clock_;
    quint64 seed_;
    const char *session_;
    int events_;
    Player player_;
    bool keepNotes_;
    std::mt19937_64 rng_;
    std::unique_ptr<TAboutForm> about_;
    QPointer<TForm1> form_;
    PaintWatch watch_;
    UrlCatcher urls_;
    std::deque<QString> recent_;
    std::vector<quint64> digests_;
    std::vector<QString> notes_;
    quint64 digest_ = 1469598103934665603ull;
    int done_ = 0;
    int clockSteps_ = 0;
    bool careful_ = true;
    bool advancing_ = false; // inside clock_.Advance: the dialog may open there

    // The pointer as the game last saw it, in field coordinates, and the
    // careful player's way from there to the prize.
    QPoint pointer_{-1, -1};
    QList<QPoint> route_;
    qsizetype routeAt_ = 0;
    TLines routeFor_;
    QSize routeField_;

    // "?" clicked and the About dialog not yet worked: it opens at once, or
    // once the prize has grown. Worked from a zero-interval timer that runs,
    // while openings are awaited, in every pass of every event loop, the
    // dialog's own included.
    QTimer *modalPoll_ = nullptr;
    int aboutAwaited_ = 0;
    QString aboutFault_;

    int windows_ = 0, prizes_ = 0, levelsCompleted_ = 0, failures_ = 0, maxLevel_ = 0;
    int narrowest_ = INT_MAX;
    std::array<int, size_t(Anim::Count)> aboutDuring_{}, closedDuring_{};
};

void Monkey::note(const QString &what)
{
    recent_.push_back(QStringLiteral("#%1 %2").arg(done_).arg(what));
    if (keepNotes_)
        notes_.push_back(recent_.back());
    if (recent_.size() > 40)
        recent_.pop_front();
}

QString Monkey::failure(const QString &what) const
{
    QString s = QStringLiteral("MONKEY_SEED=%1, %2, event %3 at %4 ms: %5\nlast events:")
                    .arg(seed_).arg(QLatin1String(session_)).arg(done_).arg(clock_.Now()).arg(what);
    for (const QString &r : recent_)
        s += QStringLiteral("\n  ") + r;
    return s;
}

Anim Monkey::runningAnimation() const
{
    // First what decides how input is taken: during the grow and the dark
    // frame's pause it waits.
    if (form_->prizeGrowing())
        return Anim::PrizeGrow;
    if (form_->darkFrameRunning())
        return darkPause() ? Anim::DarkPause : Anim::DarkFrame;
    if (form_->captionRunning())
        return form_->levelStarted() || form_->StartBtn->isVisibleTo(form_) ? Anim::Replay : Anim::LevelCaption;
    return Anim::None;
}

bool Monkey::darkPause() const
{
    for (auto *frame : form_->findChildren<TDarkFrame *>())
        if (!frame->isHidden() && frame->HoldsInput())
            return true;
    return false;
}

GameState Monkey::state() const
{
    GameState s{form_->lines(), form_->levelNum(), form_->levelStarted(), form_->ProgressBar1->value(),
                form_->prizeRatio()};
    // Finished ones are hidden until they are deleted.
    for (auto *frame : form_->findChildren<TDarkFrame *>())
        if (!frame->isHidden())
            s.frames = frame->Frames();
    for (auto *c : form_->findChildren<TFlyingCaption *>())
        if (!c->isHidden()) {
            s.frames = c->Frames();
            s.flight = c->pos();
        }
    return s;
}

void Monkey::advance(qint64 ms)
{
    advancing_ = true;
    clock_.Advance(ms);
    advancing_ = false;
    ++clockSteps_;
}

QString Monkey::freshWindow()
{
    auto *w = new TForm1;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->SetAboutForm(about_.get());
    w->GameBox->installEventFilter(&watch_);
    watch_.form = w;
    form_ = w;
    ++windows_;
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return failure(QStringLiteral("a fresh window was never exposed"));
    careful_ = chance(player_.careful);
    pointer_ = QPoint(-1, -1);
    route_.clear();
    return {};
}

QString Monkey::closeWindow(bool replace)
{
    const Anim a = runningAnimation();
    ++closedDuring_[size_t(a)];
    note(QStringLiteral("close the window during %1").arg(animName(a)));
    const GameState before = state();
    const QString caption = form_->LevelLabel->text();
    QPointer<TForm1> alive(form_);
    if (!form_->close())
        return failure(QStringLiteral("the window refused to close"));
    // Whatever was running stops where it was, and input that waited for
    // the prize, a "?" among it, goes with the window.
    if (form_->animationRunning() || form_->heldInputCount() != 0)
        return failure(QStringLiteral("an animation or held input outlived the close"));
    aboutAwaited_ = 0;
    modalPoll_->stop();
    // Time goes on; the closed window, if it is still there, does not.
    advance(5000);
    if (alive
        && (form_->lines() != before.lines || form_->levelNum() != before.level
            || form_->prizeRatio() != before.ratio || form_->LevelLabel->text() != caption))
        return failure(QStringLiteral("the game went on in the closed window"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (alive)
        return failure(QStringLiteral("the closed window was not destroyed"));
    return replace ? freshWindow() : QString();
}

void Monkey::fold(quint64 v)
{
    digest_ = (digest_ ^ v) * 1099511628211ull;
}

// Everything the game shows and decides, and the clock: with time driven, a
// replay must match to the frame.
void Monkey::foldState()
{
    const GameState s = state();
    fold(quint64(s.level));
    fold(s.started);
    fold(quint64(s.progress));
    fold(quint64(s.frames));
    fold(quint64(quint32(s.flight.y())));
    fold(quint64(s.ratio * 1000));
    fold(quint64(clock_.Now()));
    fold(quint64(form_->width()) << 32 | quint64(form_->height()));
    for (const TLine &l : s.lines)
        fold(quint64(quint32(l.X1)) << 32 ^ quint64(quint32(l.Y1)) ^ quint64(quint32(l.X2)) << 16
             ^ quint64(quint32(l.Y2)) << 48);
}

QString Monkey::check()
{
    if (!watch_.fault.isEmpty())
        return failure(watch_.fault);
    if (!aboutFault_.isEmpty())
        return failure(aboutFault_);
    if (const QString v = gamecheck::violation(*form_); !v.isEmpty())
        return failure(v);
    if (const QString v = gamecheck::countersViolation(about_->sayings().showCounters()); !v.isEmpty())
        return failure(v);
    if (form_->width() < 640 || form_->height() < 480)
        return failure(QStringLiteral("the window is %1x%2").arg(form_->width()).arg(form_->height()));
    // Input waits only while something holds it (the prize growing, the
    // dark frame's pause), and a "?" that waited opens the dialog as soon as
    // it is handled.
    if (!form_->isHoldingInput() && (form_->heldInputCount() != 0 || aboutAwaited_ != 0))
        return failure(QStringLiteral("%1 input held, %2 About openings awaited, and nothing holds input")
                           .arg(form_->heldInputCount()).arg(aboutAwaited_));
    if (about_->isVisible())
        return failure(QStringLiteral("the About dialog is still open"));
    const int level = form_->levelNum();
    const int width = form_->levelLineWidth();
    if (level < int(WidthOnLevel.size()) ? width != WidthOnLevel[size_t(level)]
                                          : width < 1 || width > WidthOnLevel.back())
        return failure(QStringLiteral("the path is %1 px wide on level %2").arg(width).arg(level + 1));
    maxLevel_ = qMax(maxLevel_, level);
    narrowest_ = qMin(narrowest_, width);
    return {};
}

QPoint Monkey::onPath()
{
    const TLines &lines = form_->lines();
    const TLine &s = lines[size_t(uniform(0, int(lines.size()) - 1))];
    const double t = uniform(0, 1000) / 1000.0;
    const QPointF p(s.X1 + (s.X2 - s.X1) * t, s.Y1 + (s.Y2 - s.Y1) * t);
    // Anywhere across the stroke, not only its middle line.
    const double len = std::hypot(s.X2 - s.X1, s.Y2 - s.Y1);
    const double across = (uniform(0, 1000) / 1000.0 - 0.5) * qMax(0, s.Width - 1);
    const QPointF normal = len > 0 ? QPointF(-(s.Y2 - s.Y1) / len, (s.X2 - s.X1) / len) : QPointF();
    return (p + normal * across).toPoint();
}

QPoint Monkey::besidePath()
{
    const TLines &lines = form_->lines();
    const TLine &s = lines[size_t(uniform(0, int(lines.size()) - 1))];
    const double t = uniform(0, 1000) / 1000.0;
    const double len = std::hypot(s.X2 - s.X1, s.Y2 - s.Y1);
    const QPointF normal = len > 0 ? QPointF(-(s.Y2 - s.Y1) / len, (s.X2 - s.X1) / len) : QPointF(1, 0);
    // Just inside, on or just beyond the stroke's edge.
    const double off = (s.Width / 2.0 + uniform(-2, 3)) * (chance(0.5) ? 1 : -1);
    return (QPointF(s.X1 + (s.X2 - s.X1) * t, s.Y1 + (s.Y2 - s.Y1) * t) + normal * off).toPoint();
}

QPoint Monkey::onPrize()
{
    const TLine &s = form_->lines().back();
    // Red sits within half a width of the end; the smallest prizes are a
    // 2 x 2 core up and left of it.
    const int r = qMax(1, s.Width / 2 - 1);
    return QPoint(s.X2 + uniform(-r, r - 1 + (s.Width > 2)), s.Y2 + uniform(-r, r - 1 + (s.Width > 2)));
}

QPoint Monkey::onRing()
{
    const TLine &s = form_->lines().back();
    const double angle = uniform(0, 359) * std::numbers::pi / 180.0;
    const double radius = s.Width * (0.5 + uniform(0, 100) / 100.0) + 1;
    return QPoint(s.X2 + int(std::cos(angle) * radius), s.Y2 + int(std::sin(angle) * radius));
}

QPoint Monkey::onGround()
{
    const Field &f = form_->GameBox->field();
    QPoint p;
    for (int tries = 0; tries < 20; ++tries) {
        p = QPoint(uniform(0, form_->GameBox->width() - 1), uniform(0, form_->GameBox->height() - 1));
        if (f.Judge(p.x(), p.y()) == MoveVerdict::OffPath)
            break;
    }
    return p;
}

void Monkey::moveInField(QPoint p)
{
    // Through the platform, as a real pointer's movement comes; it also
    // runs one pass of the event loop.
    QTest::mouseMove(form_->GameBox, p);
    pointer_ = p;
}

void Monkey::moveOutsideField()
{
    const QRect field = form_->GameBox->geometry();
    QPoint p;
    switch (uniform(0, 3)) {
    case 0: p = QPoint(uniform(0, form_->width() - 1), uniform(0, field.top() - 1)); break;        // caption row
    case 1: p = QPoint(uniform(0, form_->width() - 1), uniform(field.bottom() + 1, form_->height() - 1)); break; // bars
    case 2: p = QPoint(uniform(0, field.left() - 1), uniform(0, form_->height() - 1)); break;      // left edge
    default: p = QPoint(uniform(-300, form_->width() + 300), form_->height() + uniform(1, 300)); break; // off the window
    }
    QTest::mouseMove(form_, p);
    pointer_ = QPoint(-1, -1);
}

// The careful player's next movement: a few pixels on along a way over the
// picture to the prize, every position on it one the game takes as path.
void Monkey::walk()
{
    const TLines &lines = form_->lines();
    if (route_.isEmpty() || routeAt_ >= route_.size() || routeFor_ != lines
        || routeField_ != form_->GameBox->size()) {
        // The picture the next movement is judged on.
        form_->GameBoxPaint();
        const Field &f = form_->GameBox->field();
        route_ = pathcheck::routeToPrize(f, pointer_);
        routeAt_ = 0;
        routeFor_ = lines;
        routeField_ = form_->GameBox->size();
        if (route_.isEmpty()) {
            // Lost (the pointer left the field), or no way from here: back
            // onto the path's middle line, the way planned from there next.
            const TLine &s = lines[size_t(uniform(0, int(lines.size()) - 1))];
            const double t = uniform(0, 1000) / 1000.0;
            const QPoint p = QPointF(s.X1 + (s.X2 - s.X1) * t, s.Y1 + (s.Y2 - s.Y1) * t).toPoint();
            note(QStringLiteral("walk back onto the path %1,%2").arg(p.x()).arg(p.y()));
            moveInField(p);
            return;
        }
    }
    // A pointer reports every few pixels as it moves; now and then the
    // player is quicker.
    routeAt_ = qMin(route_.size() - 1, routeAt_ + (chance(0.95) ? 0 : uniform(1, 5)));
    const QPoint p = route_[routeAt_++];
    note(QStringLiteral("walk to %1,%2").arg(p.x()).arg(p.y()));
    moveInField(p);
}

void Monkey::passTime()
{
    const int r = uniform(0, 99);
    qint64 ms;
    if (r < 70)
        ms = uniform(1, 40);
    else if (r < 90)
        ms = uniform(41, 400);
    else if (r < 98)
        ms = uniform(401, 2500);
    else {
        note(QStringLiteral("wait for %1 to end").arg(animName(runningAnimation())));
        // A flight in a wide window takes (width / 2) / 5 frames of 10 ms.
        for (int spent = 0; form_->animationRunning() && spent < 60000; spent += 10)
            advance(10);
        return;
    }
    note(QStringLiteral("%1 ms pass").arg(ms));
    advance(ms);
}

void Monkey::workAbout(TAboutForm *dlg)
{
    if (--aboutAwaited_ == 0)
        modalPoll_->stop();
    const Anim during = runningAnimation();
    const int clicks = uniform(0, 12);
    const int closeBy = uniform(0, 2);
    done_ += clicks;
    QString fault;
    if (!dlg->isModal())
        fault = QStringLiteral("the About dialog is not modal");
    if (dlg->sayings().historyPointer() != 0 || dlg->sayings().history().size() != 1)
        fault = QStringLiteral("an opening did not start with one new saying");
    // A "?" that came while the prize grew, or while the dark picture
    // stood, waited for them.
    if (form_->prizeGrowing())
        fault = QStringLiteral("the About dialog opened while the prize grew");
    if (darkPause())
        fault = QStringLiteral("the About dialog opened over the dark frame's pause");
    // The game stands still behind the dialog, whatever runs. Time is moved
    // on here only when the dialog did not open from inside a frame.
    const GameState before = state();
    if (!advancing_)
        advance(uniform(0, 3) == 0 ? 5000 : uniform(1, 200));
    if (fault.isEmpty() && state() != before)
        fault = QStringLiteral("the game moved on behind the About dialog during %1").arg(animName(during));
    for (int i = 0; i < clicks; ++i) {
        const int m = uniform(0, 5); // 0, 1: "<"; 2, 3: ">"; 4, 5: a link
        if (m >= 4) {
            // Only the two addresses of the build, as web addresses, may
            // leave the program.
            TClickLabel *link = m == 4 ? dlg->Label5 : dlg->Label7;
            const qsizetype caught = urls_.urls.size();
            QTest::mouseClick(link, Qt::LeftButton);
            const QUrl expected(link->text());
            if (fault.isEmpty()
                && (urls_.urls.size() != caught + 1 || urls_.urls.back() != expected
                    || (expected.scheme() != u"http" && expected.scheme() != u"https")))
                fault = QStringLiteral("clicking %1 handed over %2").arg(link->text(),
                    urls_.urls.size() > caught ? urls_.urls.back().toString() : QStringLiteral("nothing"));
            continue;
        }
        QTest::mouseClick(m < 2 ? dlg->PrevBtn : dlg->NextBtn, Qt::LeftButton);
        const auto &rot = dlg->sayings();
        if (fault.isEmpty() && rot.current() >= 0
            && dlg->Memo1->toPlainText() != QString::fromUtf8(Words[size_t(rot.current())]))
            fault = QStringLiteral("the box does not show the current saying");
        if (fault.isEmpty())
            fault = gamecheck::countersViolation(rot.showCounters());
    }
    switch (closeBy) {
    case 0: QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton); break;
    case 1: QTest::keyClick(dlg, Qt::Key_Return); break;
    default: dlg->close(); break; // the close box
    }
    // Whatever went wrong, the dialog goes: a failure must end the session,
    // not leave it waiting in a modal loop nobody closes.
    if (dlg->isVisible()) {
        if (fault.isEmpty())
            fault = QStringLiteral("the About dialog did not close by way %1").arg(closeBy);
        dlg->reject();
    }
    if (!fault.isEmpty() && aboutFault_.isEmpty())
        aboutFault_ = fault;
    // As a window manager does when a dialog goes: the main window is active
    // again, and its shortcut works.
    form_->activateWindow();
}

QString Monkey::openAbout()
{
    const Anim during = runningAnimation();
    const bool holding = form_->isHoldingInput();
    ++aboutDuring_[size_t(during)];
    const GameState before = state();
    note(QStringLiteral("\"?\" during %1").arg(animName(during)));
    const int awaited = ++aboutAwaited_;
    modalPoll_->start(0);
    QTest::mouseClick(form_->LevelLabel1, Qt::LeftButton);
    if (!aboutFault_.isEmpty())
        return failure(aboutFault_);
    if (holding) {
        // Held with the other input: nothing opens before the prize has
        // grown or the level has started again.
        if (aboutAwaited_ != awaited || form_->heldInputCount() == 0)
            return failure(QStringLiteral("\"?\" did not wait during %1").arg(animName(during)));
        return {};
    }
    if (aboutAwaited_ != awaited - 1)
        return failure(QStringLiteral("\"?\" did not open the About dialog"));
    // Closed again, it changed nothing in the game.
    if (state() != before)
        return failure(QStringLiteral("the game changed while the About dialog was open"));
    return {};
}

QString Monkey::step()
{
    const bool armed = form_->levelStarted() && !form_->placingPointer();
    const Anim running = runningAnimation();
    const bool moving = running != Anim::None;
    // Closing now and then, more often during the rarer animations, so that
    // a session closes the window during each of them.
    static constexpr std::array<double, size_t(Anim::Count)> closeWeight{0.02, 0.15, 0.15, 0.6, 2.0, 0.3};
    // Weights of the event kinds. A careful player walks to the prize and
    // seldom leaves the path; a careless one jumps about and fails often.
    struct Kind { double weight; int id; };
    const std::array<Kind, 17> kinds{{
        {armed ? (careful_ ? 60.0 : 8.0) : 0.0, 0},   // a careful step towards the prize
        {armed ? (careful_ ? 3.0 : 6.0) : 8.0, 1},    // on the path
        {armed ? (careful_ ? 0.05 : 12.0) : 6.0, 2},  // beside it
        {armed ? (careful_ ? 0.2 : 2.0) : 3.0, 3},    // on the prize
        {armed ? (careful_ ? 0.1 : 6.0) : 3.0, 4},    // on the ring
        {armed ? (careful_ ? 0.01 : 3.0) : 6.0, 5},   // on the ground
        {4.0, 6},                                     // outside the field
        {armed ? 0.5 : (careful_ ? 12.0 : 6.0), 7},   // "Пуск!"
        {running == Anim::LevelCaption ? 3.0 : moving ? 1.0 : 0.15, 8}, // "?", often mid-animation
        {armed ? 1.0 : 4.0, 9},                       // Enter
        {0.05, 10},                                   // Ctrl+T
        {0.15, 11},                                   // resize
        {moving ? 14.0 : 3.0, 12},                    // time passes
        {1.0, 13},                                    // a pass of the event loop
        {player_.closes ? closeWeight[size_t(running)] : 0.0, 14}, // close, fresh window
        {0.03, 15},                                   // Ctrl+T, then "?" or close at once
        {0.3, 16},                                    // a movement straight into the game step
    }};
    double total = 0;
    for (const Kind &k : kinds)
        total += k.weight;
    double pick = std::uniform_real_distribution<double>(0.0, total)(rng_);
    int kind = kinds.back().id;
    for (const Kind &k : kinds) {
        if (pick < k.weight) {
            kind = k.id;
            break;
        }
        pick -= k.weight;
    }

    const int levelBefore = form_->levelNum();
    const bool armedBefore = form_->levelStarted();
    const bool darkBefore = form_->darkFrameRunning();
    const size_t linesBefore = form_->lines().size();
    const int windowBefore = windows_;
    QPoint p;
    switch (kind) {
    case 0:
        if (form_->prizeGrowing()) {
            // The new prize is not there yet: the careful player waits, or
            // lingers on the way it came, which waits with the other input.
            if (routeAt_ > 1 && routeAt_ <= route_.size() && chance(0.5)) {
                p = route_[qMax<qsizetype>(0, routeAt_ - 1 - uniform(0, 2))];
                note(QStringLiteral("linger at %1,%2 while the prize grows").arg(p.x()).arg(p.y()));
                moveInField(p);
            } else {
                note(QStringLiteral("10 ms pass while the prize grows"));
                advance(10);
            }
        } else {
            walk();
        }
        break;
    case 1: p = onPath(); note(QStringLiteral("move on the path %1,%2").arg(p.x()).arg(p.y())); moveInField(p); break;
    case 2: p = besidePath(); note(QStringLiteral("move beside the path %1,%2").arg(p.x()).arg(p.y())); moveInField(p); break;
    case 3: p = onPrize(); note(QStringLiteral("move on the prize %1,%2").arg(p.x()).arg(p.y())); moveInField(p); break;
    case 4: p = onRing(); note(QStringLiteral("move on the ring %1,%2").arg(p.x()).arg(p.y())); moveInField(p); break;
    case 5: p = onGround(); note(QStringLiteral("move on the ground %1,%2").arg(p.x()).arg(p.y())); moveInField(p); break;
    case 6: note(QStringLiteral("move outside the field")); moveOutsideField(); break;
    case 7:
        // A hidden button cannot be clicked, and the field ignores clicks.
        note(QStringLiteral("click Start (%1)").arg(form_->StartBtn->isVisible() ? "shown" : "hidden"));
        if (form_->StartBtn->isVisible()) {
            QTest::mouseClick(form_->StartBtn, Qt::LeftButton);
        }
        break;
    case 8:
        if (QString f = openAbout(); !f.isEmpty())
            return f;
        break;
    case 9: {
        note(QStringLiteral("Enter"));
        QWidget *target = form_->focusWidget() ? form_->focusWidget() : form_.data();
        QTest::keyClick(target, chance(0.8) ? Qt::Key_Return : Qt::Key_Enter);
        break;
    }
    case 10:
        note(QStringLiteral("Ctrl+T"));
        QTest::keyClick(form_, Qt::Key_T, Qt::ControlModifier);
        break;
    case 11: {
        // Mostly the sizes players use; seldom a very large window, where
        // every frame costs many times as much to paint.
        QSize s;
        const int r = uniform(0, 99);
        if (r < 35)
            s = QSize(640, 480);
        else if (r < 60)
            s = QSize(uniform(100, 639), uniform(100, 479)); // refused
        else if (r < 95)
            s = QSize(uniform(640, 1400), uniform(480, 1000));
        else
            s = QSize(uniform(1400, 2560), uniform(1000, 1600));
        note(QStringLiteral("resize to %1x%2").arg(s.width()).arg(s.height()));
        form_->resize(s);
        QCoreApplication::processEvents();
        break;
    }
    case 12: passTime(); break;
    case 13: note(QStringLiteral("let the event loop run once")); QCoreApplication::processEvents(); break;
    case 14:
        if (QString f = closeWindow(); !f.isEmpty())
            return f;
        break;
    case 15:
        note(QStringLiteral("Ctrl+T"));
        QTest::keyClick(form_, Qt::Key_T, Qt::ControlModifier);
        ++done_;
        if (QString f = chance(0.5) || !player_.closes ? openAbout() : closeWindow(); !f.isEmpty())
            return f;
        break;
    case 16:
        // As the field's own handler passes it on, without the platform.
        p = chance(0.5) ? onPath() : onPrize();
        note(QStringLiteral("game step at %1,%2").arg(p.x()).arg(p.y()));
        form_->GameBoxMouseMove(p.x(), p.y());
        pointer_ = p;
        break;
    }
    ++done_;

    if (windows_ == windowBefore) {
        // Start put the pointer on the path's start, at once or, when the
        // click waited for the prize, once it had grown.
        if (!armedBefore && form_->levelStarted())
            pointer_ = QPoint(form_->lines().front().X1, form_->lines().front().Y1);
        if (form_->lines().size() > linesBefore && form_->levelNum() == levelBefore)
            prizes_ += int(form_->lines().size() - linesBefore);
        // A level is won when its last prize starts the caption of the next.
        if (armedBefore && !form_->levelStarted() && form_->captionRunning() && !form_->darkFrameRunning())
            ++levelsCompleted_;
        if (armedBefore && !form_->levelStarted() && form_->darkFrameRunning())
            ++failures_;
        // Only a movement made while play is armed fails a level. One that
        // waited behind a Start is dropped when the pointer is placed, so
        // play is never armed and failed within one event.
        if (!armedBefore && !darkBefore && form_->darkFrameRunning())
            return failure(QStringLiteral("play was armed and failed within one event"));
        if (form_->levelNum() != levelBefore || (armedBefore && !form_->levelStarted()))
            careful_ = chance(player_.careful);
    }

    if (QString f = check(); !f.isEmpty())
        return f;
    foldState();
    if (keepNotes_)
        digests_.push_back(digest_);
    return {};
}

QString Monkey::run()
{
    about_ = std::make_unique<TAboutForm>(nullptr, ThisModule(), [](const QString &) {});
    // The dialog seeds the shared generator from the clock; the session's
    // paths and sayings come from its own stream instead.
    RandSeed(rng_());
    modalPoll_ = new QTimer;
    QObject::connect(modalPoll_, &QTimer::timeout, modalPoll_, [this] {
        auto *dlg = qobject_cast<TAboutForm *>(QApplication::activeModalWidget());
        if (aboutAwaited_ > 0 && dlg == about_.get() && dlg->isVisible())
            workAbout(dlg);
    });
    if (QString f = freshWindow(); !f.isEmpty())
        return f;
    while (done_ < events_) {
        if (QString f = step(); !f.isEmpty())
            return f;
        // Now and then, what is shown must still be what is tested.
        if (done_ % 1999 == 0)
            if (QString m = gamecheck::shownFieldMismatch(form_->GameBox); !m.isEmpty())
                return failure(m);
    }
    return closeWindow(false);
}

} // namespace

// Qt Test cuts long failure messages short; the events that led to a
// fault are printed in full first.
bool passed(const QString &fault)
{
    for (const QString &line : fault.split(u'\n', Qt::SkipEmptyParts))
        qWarning("%s", qPrintable(line));
    return fault.isEmpty();
}

class TestMonkey : public QObject
{
    Q_OBJECT

    quint64 seed = 0;

    void report(const Monkey &m, const QElapsedTimer &wall)
    {
        qInfo("%d events and %d clock steps (%lld s of game time) in %lld ms: %d windows, %d prizes, "
              "%d levels won (highest level reached %d), %d failures",
              m.events(), m.clockSteps(), m.clockTime() / 1000, wall.elapsed(), m.windows(), m.prizes(),
              m.levelsCompleted(), m.maxLevel() + 1, m.failures());
        for (Anim a : {Anim::None, Anim::PrizeGrow, Anim::DarkFrame, Anim::DarkPause, Anim::LevelCaption, Anim::Replay})
            qInfo("during %s: About opened %d times, window closed %d times", animName(a), m.aboutDuring(a),
                  m.closedDuring(a));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Windows are closed and replaced throughout; the last one closing
        // must not end the modal loops that follow.
        QApplication::setQuitOnLastWindowClosed(false);
        seed = envNumber("MONKEY_SEED", QRandomGenerator::system()->generate64());
        qInfo("MONKEY_SEED=%llu", seed);
    }

    // All kinds of play, careless for about a third of the level attempts.
    void mixedSession()
    {
        const int events = int(envNumber("MONKEY_EVENTS", MixedEvents));
        QElapsedTimer wall;
        wall.start();
        Monkey m(seed, "mixed session", events, Mixed);
        const QString fault = m.run();
        QVERIFY2(passed(fault), "see the events above");
        report(m, wall);
        QVERIFY(m.events() >= events);
        // Every animation met the dialog and a closing window; a shorter
        // replay need not get that far.
        if (events < MixedEvents)
            return;
        for (Anim a : {Anim::PrizeGrow, Anim::DarkFrame, Anim::DarkPause, Anim::LevelCaption, Anim::Replay}) {
            QVERIFY2(m.aboutDuring(a) > 0, animName(a));
            QVERIFY2(m.closedDuring(a) > 0, animName(a));
        }
        QVERIFY(m.failures() > 0);
        QVERIFY(m.levelsCompleted() > 0);
    }

    // A player who keeps to the path gets to the thin levels, with the
    // rules checked after every event on the way.
    void deepSession()
    {
        QElapsedTimer wall;
        wall.start();
        Monkey m(seed, "deep session", DeepEvents, Careful);
        const QString fault = m.run();
        QVERIFY2(passed(fault), "see the events above");
        report(m, wall);
        QVERIFY2(m.maxLevel() >= DeepLevel, qPrintable(QStringLiteral("only level %1 reached").arg(m.maxLevel() + 1)));
        QVERIFY2(m.narrowest() <= WidthOnLevel[DeepLevel],
                 qPrintable(QStringLiteral("the narrowest path was %1 px wide").arg(m.narrowest())));
    }

    // The same seed plays the same game, to the frame: a printed seed is
    // worth replaying.
    void replaySession()
    {
        // One session at a time: each runs on its own manual clock.
        const auto play = [this] {
            Monkey m(seed, "replayed session", ReplayEvents, Mixed, true);
            const QString fault = m.run();
            return std::make_tuple(fault, m.digests(), m.notes());
        };
        const auto [firstFault, a, firstNotes] = play();
        QVERIFY2(passed(firstFault), "see the events above");
        const auto [secondFault, b, secondNotes] = play();
        QVERIFY2(passed(secondFault), "see the events above");
        const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
        QVERIFY2(at == qsizetype(a.size()) && a.size() == b.size(),
                 qPrintable(QStringLiteral("the games part after step %1: %2 / %3").arg(at)
                                .arg(at < qsizetype(firstNotes.size()) ? firstNotes[size_t(at)] : QString(),
                                     at < qsizetype(secondNotes.size()) ? secondNotes[size_t(at)] : QString())));
    }
};

QTEST_MAIN(TestMonkey)
#include "test_monkey.moc"
