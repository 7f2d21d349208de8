// A long random session against the real windows on the offscreen platform:
// pointer movements of every kind, Start, "?", Enter, Ctrl+T, resizes, the
// About dialog worked while it is open, and windows closed mid-animation.
// After every event the game's rules are checked.
//
// The session is reproducible from its seed, printed at the start. Set
// MONKEY_SEED to replay one and MONKEY_EVENTS to change its length.
//
// Reproducible although the animations run on timers: a timer fires at most
// once per pass of the event loop, and the monkey gives an outcome animation
// fewer passes than it needs to end (the dark frame needs 24 and a pause, the
// caption 62 at the least), then either waits for its end or closes the
// window. So no animation ends at a moment the clock chose. Ctrl+T's replay of
// the caption is the exception; it changes nothing the game decides by.
#include "gamecheck.h"
#include "level.h"
#include "random.h"
#include "taboutform.h"
#include "tform1.h"

#include <QDesktopServices>
#include <QtTest>
#include <array>
#include <deque>
#include <memory>
#include <numbers>
#include <random>

namespace {

constexpr int DefaultEvents = 20000;
// Passes of the event loop an outcome animation gets before the monkey
// settles it; far below what the shortest one needs to end by itself.
constexpr int MaxPassesPerAnimation = 10;
// What one opening of the About dialog may cost in passes: the modal loop
// runs a few before the dialog is worked and closed.
constexpr int PassesPerAboutOpening = 4;

enum class Anim { None, DarkFrame, LevelCaption, Replay, Count };

const char *animName(Anim a)
{
    switch (a) {
    case Anim::None: return "no animation";
    case Anim::DarkFrame: return "the dark frame";
    case Anim::LevelCaption: return "the level caption";
    case Anim::Replay: return "a replayed caption";
    default: return "?";
    }
}

quint64 envNumber(const char *name, quint64 fallback)
{
    bool ok = false;
    const quint64 v = qEnvironmentVariable(name).toULongLong(&ok, 0);
    return ok ? v : fallback;
}

// Stands in for the system's open-document service: whatever the program
// hands outside is recorded here instead of starting a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

const QStringList CaughtSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                QStringLiteral("ftp"), QStringLiteral("mailto"), QStringLiteral("smb")};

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

// One monkey session.
class Monkey
{
public:
    Monkey(quint64 seed, int events) : seed_(seed), events_(events), rng_(seed)
    {
        for (const QString &scheme : CaughtSchemes)
            QDesktopServices::setUrlHandler(scheme, &urls_, "open");
    }
    ~Monkey()
    {
        for (const QString &scheme : CaughtSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
        delete form_.data();
        about_.reset();
    }

    // Runs the session; returns an empty string or what went wrong, with
    // the events that led there.
    QString run();

    quint64 digest() const { return digest_; }
    const std::vector<quint64> &digests() const { return digests_; }
    const std::vector<QString> &notes() const { return notes_; }
    int events() const { return done_; }
    int windows() const { return windows_; }
    int levelsCompleted() const { return levelsCompleted_; }
    int failures() const { return failures_; }
    int aboutDuring(Anim a) const { return aboutDuring_[size_t(a)]; }
    int closedDuring(Anim a) const { return closedDuring_[size_t(a)]; }
    int waitedFor() const { return waits_; }
    int maxLevel() const { return maxLevel_; }

private:
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

    void note(const QString &what);
    QString failure(const QString &what) const;
    Anim runningAnimation() const;
    // The outcome animations, whose end changes the game; a replayed caption
    // does not count, its end changes nothing.
    bool blocking() const
    {
        const Anim a = runningAnimation();
        return a == Anim::DarkFrame || a == Anim::LevelCaption;
    }
    void pass(int n = 1);
    QString freshWindow();
    QString closeWindow(bool replace = true);
    QString settle();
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

    QString step();
    QString openAbout();

    quint64 seed_;
    int events_;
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
    int passes_ = 0; // passes given to the blocking animation in progress
    int budget_ = 0;
    bool careful_ = true;
    int windows_ = 0, levelsCompleted_ = 0, failures_ = 0, waits_ = 0, maxLevel_ = 0;
    std::array<int, size_t(Anim::Count)> aboutDuring_{}, closedDuring_{};
};

void Monkey::note(const QString &what)
{
    recent_.push_back(QStringLiteral("#%1 %2").arg(done_).arg(what));
    notes_.push_back(recent_.back());
    if (recent_.size() > 12)
        recent_.pop_front();
}

QString Monkey::failure(const QString &what) const
{
    QString s = QStringLiteral("MONKEY_SEED=%1, event %2: %3\nlast events:").arg(seed_).arg(done_).arg(what);
    for (const QString &r : recent_)
        s += QStringLiteral("\n  ") + r;
    return s;
}

Anim Monkey::runningAnimation() const
{
    if (form_->darkFrameRunning())
        return Anim::DarkFrame;
    if (form_->captionRunning())
        return form_->levelStarted() || form_->StartBtn->isVisibleTo(form_) ? Anim::Replay : Anim::LevelCaption;
    return Anim::None;
}

void Monkey::pass(int n)
{
    for (int i = 0; i < n; ++i)
        QCoreApplication::processEvents();
    if (blocking())
        passes_ += n;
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
    passes_ = 0;
    careful_ = chance(0.75);
    return {};
}

QString Monkey::closeWindow(bool replace)
{
    const Anim a = runningAnimation();
    ++closedDuring_[size_t(a)];
    note(QStringLiteral("close the window during %1").arg(animName(a)));
    QPointer<TForm1> alive(form_);
    if (!form_->close())
        return failure(QStringLiteral("the window refused to close"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (alive)
        return failure(QStringLiteral("the closed window was not destroyed"));
    // The closed window's timers must have died with it: let any due one fire.
    QCoreApplication::processEvents();
    return replace ? freshWindow() : QString();
}

// Ends the blocking animation in progress: waits for it now and then,
// closes the window otherwise.
QString Monkey::settle()
{
    if (!chance(0.12))
        return closeWindow();
    note(QStringLiteral("wait for %1 to end").arg(animName(runningAnimation())));
    ++waits_;
    QElapsedTimer clock;
    clock.start();
    // The flight takes (width / 2) / 5 frames of 10 ms; a dark frame 2 s.
    const qint64 limit = 20000 + form_->width() * 10;
    while (form_->animationRunning()) {
        QTest::qWait(5);
        if (clock.elapsed() > limit)
            return failure(QStringLiteral("an animation did not end in %1 ms").arg(limit));
    }
    passes_ = 0;
    return {};
}

void Monkey::fold(quint64 v)
{
    digest_ = (digest_ ^ v) * 1099511628211ull;
}

// Only what the game decides goes in: no timing, no replay in flight.
void Monkey::foldState()
{
    fold(quint64(form_->levelNum()));
    fold(form_->levelStarted());
    fold(quint64(form_->ProgressBar1->value()));
    fold(quint64(form_->width()) << 32 | quint64(form_->height()));
    for (const TLine &s : form_->lines())
        fold(quint64(quint32(s.X1)) << 32 ^ quint64(quint32(s.Y1)) ^ quint64(quint32(s.X2)) << 16
             ^ quint64(quint32(s.Y2)) << 48);
}

QString Monkey::check()
{
    if (!watch_.fault.isEmpty())
        return failure(watch_.fault);
    if (const QString v = gamecheck::violation(*form_); !v.isEmpty())
        return failure(v);
    if (const QString v = gamecheck::countersViolation(about_->sayings().showCounters()); !v.isEmpty())
        return failure(v);
    if (form_->width() < 640 || form_->height() < 480)
        return failure(QStringLiteral("the window is %1x%2").arg(form_->width()).arg(form_->height()));
    maxLevel_ = qMax(maxLevel_, form_->levelNum());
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
    // QTest::mouseMove runs one pass of the event loop.
    QTest::mouseMove(form_->GameBox, p);
    if (blocking())
        ++passes_;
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
    if (blocking())
        ++passes_;
}

QString Monkey::openAbout()
{
    const Anim during = runningAnimation();
    ++aboutDuring_[size_t(during)];
    const TLines lines = form_->lines();
    const int level = form_->levelNum();
    const bool started = form_->levelStarted();
    const int progress = form_->ProgressBar1->value();
    const int clicks = uniform(0, 12);
    const int closeBy = uniform(0, 2);
    std::vector<int> moves;
    for (int i = 0; i < clicks; ++i)
        moves.push_back(uniform(0, 5)); // 0, 1: "<"; 2, 3: ">"; 4, 5: a link
    QString fault;
    bool worked = false;
    QTimer::singleShot(0, qApp, [&] {
        worked = true;
        auto *dlg = qobject_cast<TAboutForm *>(QApplication::activeModalWidget());
        if (dlg != about_.get() || !dlg->isVisible()) {
            fault = QStringLiteral("\"?\" did not open the About dialog modally");
            return;
        }
        if (dlg->sayings().historyPointer() != 0 || dlg->sayings().history().size() != 1)
            fault = QStringLiteral("an opening did not start with one new saying");
        for (int m : moves) {
            if (m >= 4) {
                // Only the two addresses of the build, as web addresses,
                // may leave the program.
                TClickLabel *link = m == 4 ? dlg->Label5 : dlg->Label7;
                const qsizetype before = urls_.urls.size();
                QTest::mouseClick(link, Qt::LeftButton);
                const QUrl expected(link->text());
                if (fault.isEmpty()
                    && (urls_.urls.size() != before + 1 || urls_.urls.back() != expected
                        || (expected.scheme() != u"http" && expected.scheme() != u"https")))
                    fault = QStringLiteral("clicking %1 handed over %2").arg(link->text(),
                        urls_.urls.size() > before ? urls_.urls.back().toString() : QStringLiteral("nothing"));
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
    });
    note(QStringLiteral("\"?\" during %1, %2 clicks, close by %3").arg(animName(during)).arg(clicks).arg(closeBy));
    QTest::mouseClick(form_->LevelLabel1, Qt::LeftButton);
    done_ += clicks;
    if (blocking())
        passes_ += PassesPerAboutOpening;
    if (!worked)
        return failure(QStringLiteral("\"?\" did not open the About dialog"));
    if (!fault.isEmpty())
        return failure(fault);
    if (about_->isVisible())
        return failure(QStringLiteral("the About dialog is still open"));
    // The dialog changes nothing in the game. A blocking animation cannot
    // have ended meanwhile; see MaxPassesPerAnimation.
    if (form_->lines() != lines || form_->levelNum() != level || form_->levelStarted() != started
        || form_->ProgressBar1->value() != progress)
        return failure(QStringLiteral("the game changed while the About dialog was open"));
    return {};
}

QString Monkey::step()
{
    const bool armed = form_->levelStarted();
    // Weights of the event kinds. A careful player seldom leaves the path,
    // so levels get completed; a careless one fails often.
    struct Kind { double weight; int id; };
    const std::array<Kind, 14> kinds{{
        {armed ? 40.0 : 8.0, 0},                       // on the path
        {armed ? (careful_ ? 1.0 : 12.0) : 6.0, 1},    // beside it
        {armed ? 5.0 : 3.0, 2},                        // on the prize
        {armed ? 8.0 : 3.0, 3},                        // on the ring
        {armed ? (careful_ ? 0.1 : 3.0) : 6.0, 4},     // on the ground
        {6.0, 5},                                      // outside the field
        {armed ? 1.0 : 8.0, 6},                        // "Пуск!"
        {blocking() ? 3.0 : 0.25, 7},                  // "?", often mid-animation
        {armed ? 2.0 : 6.0, 8},                        // Enter
        {0.6, 9},                                      // Ctrl+T
        {0.5, 10},                                     // resize
        {3.0, 11},                                     // a pass of the event loop
        {0.06, 12},                                    // close, fresh window
        {0.08, 13},                                    // Ctrl+T, then "?" or close at once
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
    QPoint p;
    switch (kind) {
    case 0: p = onPath(); note(QStringLiteral("move on the path %1,%2").arg(p.x()).arg(p.y())); moveInField(p); break;
    case 1: p = besidePath(); note(QStringLiteral("move beside the path %1,%2").arg(p.x()).arg(p.y())); moveInField(p); break;
    case 2: p = onPrize(); note(QStringLiteral("move on the prize %1,%2").arg(p.x()).arg(p.y())); moveInField(p); break;
    case 3: p = onRing(); note(QStringLiteral("move on the ring %1,%2").arg(p.x()).arg(p.y())); moveInField(p); break;
    case 4: p = onGround(); note(QStringLiteral("move on the ground %1,%2").arg(p.x()).arg(p.y())); moveInField(p); break;
    case 5: note(QStringLiteral("move outside the field")); moveOutsideField(); break;
    case 6:
        // A hidden button cannot be clicked, and the field ignores clicks.
        note(QStringLiteral("click Start (%1)").arg(form_->StartBtn->isVisible() ? "shown" : "hidden"));
        if (form_->StartBtn->isVisible())
            QTest::mouseClick(form_->StartBtn, Qt::LeftButton);
        break;
    case 7:
        if (QString f = openAbout(); !f.isEmpty())
            return f;
        break;
    case 8: {
        note(QStringLiteral("Enter"));
        QWidget *target = form_->focusWidget() ? form_->focusWidget() : form_.data();
        QTest::keyClick(target, chance(0.8) ? Qt::Key_Return : Qt::Key_Enter);
        break;
    }
    case 9:
        note(QStringLiteral("Ctrl+T"));
        QTest::keyClick(form_, Qt::Key_T, Qt::ControlModifier);
        break;
    case 10: {
        QSize s;
        switch (uniform(0, 3)) {
        case 0: s = QSize(640, 480); break;
        case 1: s = QSize(uniform(100, 639), uniform(100, 479)); break; // refused
        case 2: s = QSize(uniform(640, 1400), uniform(480, 1000)); break;
        default: s = QSize(uniform(1400, 2560), uniform(1000, 1600)); break;
        }
        note(QStringLiteral("resize to %1x%2").arg(s.width()).arg(s.height()));
        form_->resize(s);
        pass();
        break;
    }
    case 11: note(QStringLiteral("let the event loop run once")); pass(); break;
    case 12:
        if (QString f = closeWindow(); !f.isEmpty())
            return f;
        break;
    case 13:
        note(QStringLiteral("Ctrl+T"));
        QTest::keyClick(form_, Qt::Key_T, Qt::ControlModifier);
        ++done_;
        if (QString f = chance(0.5) ? openAbout() : closeWindow(); !f.isEmpty())
            return f;
        break;
    }
    ++done_;

    // A level is won when its last prize starts the caption of the next.
    if (armedBefore && !form_->levelStarted() && form_->captionRunning() && !form_->darkFrameRunning())
        ++levelsCompleted_;
    if (armedBefore && !form_->levelStarted() && form_->darkFrameRunning())
        ++failures_;
    if (form_->levelNum() != levelBefore || (armedBefore && !form_->levelStarted()))
        careful_ = chance(0.75);

    if (QString f = check(); !f.isEmpty())
        return f;
    if (!blocking()) {
        passes_ = 0;
        budget_ = uniform(1, MaxPassesPerAnimation - PassesPerAboutOpening);
    } else if (passes_ >= budget_) {
        if (QString f = settle(); !f.isEmpty())
            return f;
        if (QString f = check(); !f.isEmpty())
            return f;
    }
    foldState();
    digests_.push_back(digest_);
    return {};
}

QString Monkey::run()
{
    RandSeed(seed_);
    about_ = std::make_unique<TAboutForm>(nullptr, ThisModule(), [](const QString &) {});
    // The dialog seeds the shared generator from the clock; the session's
    // paths and sayings come from the seed instead.
    RandSeed(seed_);
    if (QString f = freshWindow(); !f.isEmpty())
        return f;
    budget_ = uniform(1, MaxPassesPerAnimation - PassesPerAboutOpening);
    while (done_ < events_) {
        if (QString f = step(); !f.isEmpty())
            return f;
        // Now and then, what is shown must still be what is tested.
        if (done_ % 997 == 0)
            if (QString m = gamecheck::shownFieldMismatch(form_->GameBox); !m.isEmpty())
                return failure(m);
    }
    return closeWindow(false);
}

} // namespace

class TestMonkey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Windows are closed and replaced throughout; the last one closing
        // must not end the modal loops that follow.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void session()
    {
        const quint64 seed = envNumber("MONKEY_SEED", QRandomGenerator::system()->generate64());
        const int events = int(envNumber("MONKEY_EVENTS", DefaultEvents));
        qInfo("MONKEY_SEED=%llu MONKEY_EVENTS=%d", seed, events);
        QElapsedTimer clock;
        clock.start();
        Monkey m(seed, events);
        const QString fault = m.run();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        qInfo("%d events in %lld s: %d windows, %d levels won (highest level reached %d), %d failures, "
              "%d animations waited for",
              m.events(), clock.elapsed() / 1000, m.windows(), m.levelsCompleted(), m.maxLevel() + 1,
              m.failures(), m.waitedFor());
        for (Anim a : {Anim::None, Anim::DarkFrame, Anim::LevelCaption, Anim::Replay})
            qInfo("during %s: About opened %d times, window closed %d times", animName(a), m.aboutDuring(a),
                  m.closedDuring(a));
        QVERIFY(m.events() >= events);
        // Every kind of animation met the dialog and a closing window; a
        // shorter replay need not get that far.
        for (Anim a : {Anim::DarkFrame, Anim::LevelCaption, Anim::Replay}) {
            if (events < DefaultEvents)
                break;
            QVERIFY2(m.aboutDuring(a) > 0, animName(a));
            QVERIFY2(m.closedDuring(a) > 0, animName(a));
        }
    }

    // The same seed plays the same game: a printed seed is worth replaying.
    void sameSeedSameGame()
    {
        const quint64 seed = envNumber("MONKEY_SEED", 20240611);
        Monkey first(seed, 1500);
        QString fault = first.run();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        Monkey second(seed, 1500);
        fault = second.run();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const auto &a = first.digests(), &b = second.digests();
        const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
        QVERIFY2(at == qsizetype(a.size()) && a.size() == b.size(),
                 qPrintable(QStringLiteral("the games part after step %1: %2 / %3").arg(at)
                                .arg(at < qsizetype(first.notes().size()) ? first.notes()[size_t(at)] : QString(),
                                     at < qsizetype(second.notes().size()) ? second.notes()[size_t(at)] : QString())));
        QCOMPARE(second.digest(), first.digest());
        QVERIFY(first.windows() > 1);
    }
};

QTEST_MAIN(TestMonkey)
#include "test_monkey.moc"
