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
    connect(LevelLabel1, &TClickLabel::clicked, this, &TForm1::AboutActionExecute);
    connect(TestAction, &QAction::triggered, this, &TForm1::TestActionExecute);
    connect(AboutAction, &QAction::triggered, this, &TForm1::AboutActionExecute);
    anchors_.Apply(DesignClient);

    connect(&grow_, &TPrizeGrow::Frame, this, [this](double ratio) {
        PrizeRatio = ratio;
        if (ratio <= TPrizeGrow::Step || Lines.empty()) {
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
    placingPointer_ = false;
    placer_ = std::move(placer);
    connect(placer_.get(), &TPointerPlacer::Finished, this, [this] { placingPointer_ = false; });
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
        // dialog must not start play behind it.
        const bool press = enterPressed_;
        enterPressed_ = false;
        if (press && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && StartBtn->isVisible() && StartBtn->isEnabled()) {
            StartBtn->click();
            return;
        }
    }
    QWidget::keyReleaseEvent(event);
}

void TForm1::AboutActionExecute()
{
    if (HoldInput([this] { AboutActionExecute(); }) || !aboutForm_)
        return;
    // The game stands still behind the dialog and goes on where it stopped.
    PauseAnimations();
    aboutForm_->exec();
    ResumeAnimations();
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
    if (windowHandle() && windowHandle()->isExposed())
        grow_.Start();
    else
        grow_.RunThrough();
}

void TForm1::PrizeGrown()
{
    if (captionAfterGrow_) {
        captionAfterGrow_ = false;
        SetLevelCaption(LevelCaption(LevelNum));
    }
    AnimationEnded();
    // Input that waited for the prize, in its order; a prize reached on the
    // way grows the next one, and the rest waits for that again.
    while (!grow_.IsRunning() && !heldInput_.isEmpty() && !closing_)
        heldInput_.takeFirst()();
}

bool TForm1::HoldInput(std::function<void()> handler)
{
    if (!grow_.IsRunning())
        return false;
    heldInput_.append(std::move(handler));
    return true;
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
    // A click that waited for the prize counts only if the button is still
    // there: a failure handled before it may have taken it away.
    if (HoldInput([this] {
            if (StartBtn->isVisibleTo(this))
                StartBtnClick();
        }))
        return;
    StartBtn->hide();
    LevelStarted = true;
    GameBox->update();
    // Where the platform cannot move the pointer, play starts from wherever
    // the pointer is. Where the move takes a round trip (Wayland), positions
    // reported before it ends are where the pointer was before Start, so they
    // are not judged: the player starts on the path as anywhere else.
    const TLine &first = Lines.front();
    placingPointer_ = placer_->Place(GameBox, QPoint(first.X1, first.Y1)) == TPointerPlacer::Result::Pending;
}

void TForm1::GameBoxMouseMove(int X, int Y)
{
    if (HoldInput([this, X, Y] { GameBoxMouseMove(X, Y); }))
        return;
    if (!LevelStarted || placingPointer_)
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
}

void TForm1::TestActionExecute()
{
    if (HoldInput([this] { TestActionExecute(); }))
        return;
    // A replay while a caption is already flying would race it for the
    // caption's final text; the flight on screen already shows the caption.
    if (caption_)
        return;
    AnimateLevelNum(LevelNum);
}

void TForm1::FillScene1(std::function<void()> then)
{
    if (darkFrame_)
        return;
    auto *frame = new TDarkFrame(this);
    // Over the field and the labels, under the bars and the button, which
    // keep their look (the status bar lies lowest of them).
    frame->stackUnder(StatusBar1);
    darkFrame_ = frame;
    connect(frame, &TDarkFrame::Finished, this, [this, frame, then = std::move(then)] {
        darkFrame_ = nullptr;
        frame->hide();
        frame->deleteLater();
        update();
        if (then)
            then();
        AnimationEnded();
    });
    frame->Start();
}

void TForm1::AnimateLevelNum(int TheLevelNum, std::function<void()> then)
{
    if (caption_) {
        // Only a replay can be in flight here: a level is completed by play,
        // which is disarmed while its own caption flies. The real caption
        // wins; the replay must not hand its text over on its way out.
        disconnect(caption_, nullptr, this, nullptr);
        caption_->hide();
        caption_->deleteLater();
    }
    auto *caption = new TFlyingCaption(this, LevelLabel, LevelCaption(TheLevelNum));
    // A caption on the window's surface, as the level caption is: over the
    // field and the labels, under the bars and the button.
    caption->stackUnder(StatusBar1);
    caption_ = caption;
    connect(caption, &TFlyingCaption::Finished, this, [this, caption, then = std::move(then)](const QString &text) {
        if (caption_ == caption)
            caption_ = nullptr;
        SetLevelCaption(text);
        caption->hide();
        caption->deleteLater();
        if (then)
            then();
        AnimationEnded();
    });
    caption->Start();
}

void TForm1::AnimationEnded()
{
    if (!animationRunning())
        Q_EMIT AnimationFinished();
}

void TForm1::PauseAnimations()
{
    grow_.Pause();
    if (darkFrame_)
        darkFrame_->Pause();
    if (caption_)
        caption_->Pause();
}

void TForm1::ResumeAnimations()
{
    grow_.Resume();
    if (darkFrame_)
        darkFrame_->Resume();
    if (caption_)
        caption_->Resume();
}

void TForm1::StopAnimations()
{
    grow_.Stop();
    captionAfterGrow_ = false;
    heldInput_.clear();
    placer_->Cancel();
    placingPointer_ = false;
    LevelStarted = false;
    // Their Finished would start a level; they go without a word.
    for (QWidget *animation : {static_cast<QWidget *>(darkFrame_.data()), static_cast<QWidget *>(caption_.data())}) {
        if (!animation)
            continue;
        disconnect(animation, nullptr, this, nullptr);
        animation->hide();
        animation->deleteLater();
    }
    darkFrame_ = nullptr;
    caption_ = nullptr;
}
