#include "tform1.h"

#include "closeafterpaint.h"
#include "level.h"
#include "pixelfonts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>
#include <climits>

namespace {

constexpr QSize DesignClient(640, 480);

// A modal dialog over the game: everything beneath stands still and input
// for the window waits until it is closed.
class TModalDialog final : public TAnimation
{
public:
    void Pause() override {}
    void Resume() override {}
    bool HoldsInput() const override { return true; }
};

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent), anchors_(DesignClient)
{
    setupUi(this);
    ApplyFontPixelSizes(this);
    setMinimumSize(DesignClient);
    // The design position; window managers that place windows themselves
    // (and Wayland, always) may ignore it.
    move(273, 145);
    new TCloseAfterPaint(this);
    // The status bar's single panel; the game never writes to it.
    auto *panel = new QLabel(StatusBar1);
    panel->setFixedWidth(150);
    StatusBar1->addWidget(panel);

    anchors_.Add(GameBox, TAnchors::Left | TAnchors::Top | TAnchors::Right | TAnchors::Bottom);
    anchors_.Add(StartBtn, TAnchors::Left | TAnchors::Top);
    // Both labels are sized to their text, whatever it is.
    anchors_.Add(LevelLabel, TAnchors::Left | TAnchors::Top | TAnchors::SizeToText);
    anchors_.Add(LevelLabel1, TAnchors::Right | TAnchors::Top | TAnchors::SizeToText);
    anchors_.Add(ProgressBar1, TAnchors::Left | TAnchors::Right | TAnchors::Bottom);
    anchors_.Add(StatusBar1, TAnchors::Left | TAnchors::Right | TAnchors::Bottom);

    // Actions answer their shortcuts only while they belong to a widget of
    // the active window.
    addAction(TestAction);
    addAction(AboutAction);
    TestAction->setShortcutContext(Qt::WindowShortcut);

    connect(GameBox, &TGameBox::Paint, this, &TForm1::GameBoxPaint);
    connect(GameBox, &TGameBox::MouseMove, this, &TForm1::GameBoxMouseMove);
    connect(StartBtn, &QPushButton::clicked, this, &TForm1::StartBtnClick);
    connect(LevelLabel1, &TClickLabel::Clicked, this, &TForm1::AboutActionExecute);
    connect(TestAction, &QAction::triggered, this, &TForm1::TestActionExecute);
    connect(AboutAction, &QAction::triggered, this, &TForm1::AboutActionExecute);
    anchors_.Apply(DesignClient);

    // A grow's frames change only the prize's square; AddLine has asked for
    // the rest of the new field.
    connect(&grow_, &TPrizeGrow::Frame, this, [this](double ratio) {
        PrizeRatio = ratio;
        if (Lines.empty()) {
            GameBox->update();
            return;
        }
        const TLine &last = Lines.back();
        const int reach = last.Width + last.Width / 2 + 4;
        GameBox->update(QRect(last.X2 - reach, last.Y2 - reach, 2 * reach + 1, 2 * reach + 1));
    });
    connect(&grow_, &TPrizeGrow::Finished, this, &TForm1::PrizeGrown);

    SetPointerPlacer(TPointerPlacer::ForPlatform());
}

void TForm1::SetPointerPlacer(std::unique_ptr<TPointerPlacer> placer)
{
    // A placement the old placer still owed never ends: what waited for it
    // goes with it.
    if (std::exchange(placingPointer_, false))
        DropHeldMoves();
    placer_ = std::move(placer);
    connect(placer_.get(), &TPointerPlacer::Finished, this, &TForm1::PlacementFinished);
}

void TForm1::PlacementFinished(bool placed)
{
    placingPointer_ = false;
    // Refused: the pointer is where the waiting movements say, and they are
    // judged as they came.
    if (placed)
        DropHeldMoves();
    ReleaseInput();
}

void TForm1::DropHeldMoves()
{
    heldInput_.removeIf([](const Input &input) { return input.kind == InputKind::Move; });
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar is shown by the system, not by the
    // program; only the program's own show starts the game.
    if (!event->spontaneous()) {
        closing_ = false;
        setUpdatesEnabled(true);
        FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Nothing may run into a window on its way out: no frame, no level, no
    // paint. Some platforms (Wayland) hand over more events while painting,
    // so the close can arrive between any two steps of an animation.
    closing_ = true;
    StopAnimations();
    setUpdatesEnabled(false);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    anchors_.Apply(size());
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        enterPressed_ = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QWidget::keyPressEvent(event);
}

void TForm1::keyReleaseEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        // Enter clicks Start on its release, and only when it was also
        // pressed here: the release of the Enter that closed the About
        // dialog must not start play behind it. Held like any input, it
        // clicks a button that is there when its turn comes.
        const bool press = enterPressed_;
        enterPressed_ = false;
        if (press && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            Offer(InputKind::Other, [this] {
                if (StartBtn->isVisibleTo(this) && StartBtn->isEnabled())
                    StartBtn->click();
            });
            return;
        }
    }
    QWidget::keyReleaseEvent(event);
}

void TForm1::AboutActionExecute()
{
    Offer(InputKind::Other, [this] {
        if (!aboutForm_ && makeAboutForm_) {
            ownAboutForm_.reset(makeAboutForm_(this));
            aboutForm_ = ownAboutForm_.get();
        }
        if (!aboutForm_)
            return;
        // The game stands still behind the dialog and goes on where it stopped.
        TModalDialog dialog;
        animations_.Push(&dialog);
        aboutForm_->exec();
        Ended(&dialog);
    });
}

void TForm1::FormShow()
{
    LevelLabel->setText(QString());
    LevelStarted = false;
    StartLevel(0);
}

void TForm1::StartLevel(int NewLevelNum)
{
    if (closing_)
        return;
    LevelNum = NewLevelNum;
    ProgressBar1->setMaximum(LinesOnLevel);
    ProgressBar1->setValue(0);
    LevelLineWidth = LevelLineWidthFor(NewLevelNum);
    Lines.clear();
    fieldSizes_.clear();
    LastPointX = -500;
    LastPointY = -500;
    AddLine();
    captionAfterGrow_ = true;
    GrowPrize();
}

void TForm1::AddLine()
{
    QPoint last(LastPointX, LastPointY);
    ::AddLine(Lines, PathGeometry{StartBtn->geometry(), GameBox->geometry()}, LevelLineWidth, last);
    fieldSizes_.append(GameBox->size());
    ++linesGeneration_;
    // The new segment, and the old prize that is now plain path, lie outside
    // the square the grow's frames repaint; a grow run through at once, as
    // for a window that is not exposed, has no other frame.
    GameBox->update();
    LastPointX = last.x();
    LastPointY = last.y();
}

bool TForm1::IsPath(int X, int Y) const
{
    return GameBox->field().IsPath(X, Y);
}

void TForm1::GameBoxPaint()
{
    Field &field = GameBox->field();
    if (field.Size() == GameBox->size() && paintedGeneration_ == linesGeneration_
        && paintedRatio_ == PrizeRatio)
        return;
    field.Paint(GameBox->size(), Lines, PrizeRatio);
    paintedGeneration_ = linesGeneration_;
    paintedRatio_ = PrizeRatio;
}

void TForm1::GrowPrize()
{
    // Before the window is on the screen nobody sees the frames, and waiting
    // for them would only delay the first picture.
    if (windowHandle() && windowHandle()->isExposed()) {
        animations_.Push(&grow_);
        grow_.Start();
    } else
        grow_.RunThrough();
}

void TForm1::PrizeGrown()
{
    Ended(&grow_, [this] {
        if (captionAfterGrow_) {
            captionAfterGrow_ = false;
            SetLevelCaption(LevelCaption(LevelNum));
        }
    });
}

TForm1::Route TForm1::RouteFor(InputKind kind) const
{
    if (closing_)
        return Route::Ignore;
    if (const TAnimation *top = animations_.Top(); top && top->HoldsInput())
        return Route::Hold;
    if (kind == InputKind::Move && placingPointer_)
        return Route::HoldForPlacement;
    return Route::Now;
}

void TForm1::Offer(InputKind kind, std::function<void()> handle)
{
    // New input queues behind what already waits, and goes when its turn
    // comes; what a handler does on the spot (Enter clicking Start) belongs
    // to that handler's turn.
    if (handling_ == 0 && !heldInput_.isEmpty()) {
        heldInput_.append({kind, std::move(handle)});
        ReleaseInput();
        return;
    }
    switch (RouteFor(kind)) {
    case Route::Now:
        Handle(handle);
        break;
    case Route::Hold:
    case Route::HoldForPlacement:
        heldInput_.append({kind, std::move(handle)});
        break;
    case Route::Ignore:
        break;
    }
}

void TForm1::Handle(const std::function<void()> &handle)
{
    ++handling_;
    handle();
    --handling_;
}

void TForm1::ReleaseInput()
{
    // One loop hands input out; an animation that ends inside a handler it
    // runs comes back here and leaves the rest to it.
    if (releasing_)
        return;
    releasing_ = true;
    for (;;) {
        // Movements that wait for a placement stay where they are and let
        // what came after them pass. A handler may change the queue, so each
        // turn looks again from its front.
        qsizetype next = 0;
        Route route = Route::Hold;
        for (; next < heldInput_.size(); ++next) {
            route = RouteFor(heldInput_[next].kind);
            if (route != Route::HoldForPlacement)
                break;
        }
        if (next == heldInput_.size() || route == Route::Hold)
            break;
        const Input input = heldInput_.takeAt(next);
        if (route == Route::Now)
            Handle(input.handle);
    }
    releasing_ = false;
}

void TForm1::SetLevelCaption(const QString &text)
{
    LevelLabel->setText(text);
    anchors_.Apply(size());
}

int TForm1::NextLevelNum() const
{
    // Levels go on without limit, but the level number is 32-bit: past the
    // largest the player stays on the last level instead of wrapping round.
    return LevelNum < INT_MAX ? LevelNum + 1 : LevelNum;
}

void TForm1::StartBtnClick()
{
    Offer(InputKind::Other, [this] {
        // A click that waited counts only if the button is still there: a
        // failure handled before it may have taken it away.
        if (!StartBtn->isVisibleTo(this))
            return;
        StartBtn->hide();
        LevelStarted = true;
        GameBox->update();
        // Where the platform cannot move the pointer, play starts from
        // wherever the pointer is, and movements that waited are judged as
        // they came. Where the move takes a round trip (Wayland), movements
        // reported before it ends wait for its outcome.
        const TLine &first = Lines.front();
        switch (placer_->Place(GameBox, QPoint(first.X1, first.Y1))) {
        case TPointerPlacer::Result::Placed:
            DropHeldMoves();
            break;
        case TPointerPlacer::Result::Pending:
            placingPointer_ = true;
            break;
        case TPointerPlacer::Result::Impossible:
            break;
        }
    });
}

void TForm1::GameBoxMouseMove(int X, int Y)
{
    Offer(InputKind::Move, [this, X, Y] {
        if (!LevelStarted)
            return;
        // The image follows the field's size at once, so a movement right after a
        // resize is judged on the picture about to be shown.
        GameBoxPaint();
        switch (GameBox->field().Judge(X, Y)) {
        case MoveVerdict::Prize:
            if (static_cast<int>(Lines.size()) >= LinesOnLevel) {
                ProgressBar1->setValue(ProgressBar1->maximum());
                LevelStarted = false;
                AnimateLevelNum(NextLevelNum(), [this] {
                    StartBtn->show();
                    StartLevel(NextLevelNum());
                });
            } else {
                ProgressBar1->setValue(static_cast<int>(Lines.size()));
                AddLine();
                GrowPrize();
            }
            break;
        case MoveVerdict::OnPath:
            break;
        case MoveVerdict::OffPath:
            LevelStarted = false;
            FillScene1([this] {
                StartBtn->show();
                StartLevel(LevelNum);
            });
            break;
        }
    });
}

void TForm1::TestActionExecute()
{
    Offer(InputKind::Other, [this] { AnimateLevelNum(LevelNum); });
}

void TForm1::FillScene1(std::function<void()> then)
{
    if (darkFrameRunning())
        return;
    auto *frame = new TDarkFrame(this);
    // Over the field and the labels, under the bars and the button, which
    // keep their look (the status bar lies lowest of them).
    frame->stackUnder(StatusBar1);
    connect(frame, &TDarkFrame::Finished, this, [this, frame, then = std::move(then)] {
        Dismiss(frame);
        update();
        Ended(frame, then);
    });
    animations_.Push(frame);
    frame->Start();
}

void TForm1::AnimateLevelNum(int TheLevelNum, std::function<void()> then)
{
    // A level's own caption is the one written last: a replay beneath it
    // would hand over the old number once it went on.
    const bool replay = !then;
    if (!replay)
        DropReplays();
    auto *caption = new TFlyingCaption(this, LevelLabel, LevelCaption(TheLevelNum), replay);
    // A caption on the window's surface, as the level caption is: over the
    // field and the labels, under the bars and the button.
    caption->stackUnder(StatusBar1);
    connect(caption, &TFlyingCaption::Finished, this, [this, caption, then = std::move(then)](const QString &text) {
        SetLevelCaption(text);
        Dismiss(caption);
        Ended(caption, then);
    });
    animations_.Push(caption);
    caption->Start();
}

void TForm1::Ended(TAnimation *animation, const std::function<void()> &then)
{
    animations_.Remove(animation);
    // What follows an animation (a level starting, its prize growing) comes
    // before anything beneath goes on, and before the input it held, all of
    // it: an animation that ends within it (a prize grown in at once, on a
    // window that is not exposed) leaves the input to this ending, so that
    // no held Enter looks for Start before the steps that show it have run,
    // whatever their order.
    if (then) {
        ++following_;
        then();
        --following_;
    }
    animations_.ResumeTop();
    if (following_ > 0)
        return;
    ReleaseInput();
    if (!animationRunning())
        Q_EMIT AnimationFinished();
}

void TForm1::DropReplays()
{
    for (TAnimation *animation : QList<TAnimation *>(animations_.All())) {
        auto *caption = dynamic_cast<TFlyingCaption *>(animation);
        if (!caption || !caption->IsReplay())
            continue;
        Dismiss(caption);
        animations_.Remove(caption);
    }
}

void TForm1::StopAnimations()
{
    grow_.Stop();
    captionAfterGrow_ = false;
    heldInput_.clear();
    placer_->Cancel();
    placingPointer_ = false;
    LevelStarted = false;
    // Their Finished would start a level; they go without a word. A dialog
    // over the game ends on its own.
    for (TAnimation *animation : animations_.All())
        if (auto *widget = dynamic_cast<QWidget *>(animation))
            Dismiss(widget);
    animations_.Clear();
}

void TForm1::Dismiss(QWidget *animation)
{
    disconnect(animation, nullptr, this, nullptr);
    animation->hide();
    animation->deleteLater();
}
