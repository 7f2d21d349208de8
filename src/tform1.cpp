#include "tform1.h"

#include "level.h"
#include "pixelfonts.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>
#include <climits>

namespace {

constexpr QSize DesignClient(640, 480);
constexpr int PrizeGrowFrames = 10;
constexpr int PrizeGrowInterval = 10; // ms

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent), anchors_(DesignClient)
{
    setupUi(this);
    ApplyFontPixelSizes(this);
    setMinimumSize(DesignClient);
    // The design position; window managers that place windows themselves
    // (and Wayland, always) may ignore it.
    move(273, 145);
    // The status bar's single panel; the game never writes to it.
    auto *panel = new QLabel(StatusBar1);
    panel->setFixedWidth(150);
    StatusBar1->addWidget(panel);

    anchors_.Add(GameBox, TAnchors::Left | TAnchors::Top | TAnchors::Right | TAnchors::Bottom);
    anchors_.Add(StartBtn, TAnchors::Left | TAnchors::Top);
    anchors_.Add(LevelLabel, TAnchors::Left | TAnchors::Top);
    anchors_.Add(LevelLabel1, TAnchors::Right | TAnchors::Top);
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
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar is shown by the system, not by the
    // program; only the program's own show starts the game.
    if (!event->spontaneous())
        FormShow();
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
    if (aboutForm_)
        aboutForm_->exec();
}

void TForm1::FormShow()
{
    LevelLabel->setText(QString());
    LevelStarted = false;
    StartLevel(0);
}

void TForm1::StartLevel(int NewLevelNum)
{
    LevelNum = NewLevelNum;
    ProgressBar1->setMaximum(LinesOnLevel);
    ProgressBar1->setValue(0);
    LevelLineWidth = LevelLineWidthFor(NewLevelNum);
    Lines.clear();
    fieldSizes_.clear();
    LastPointX = -500;
    LastPointY = -500;
    AddLine();
    GrowPrize();
    LevelLabel->setText(LevelCaption(LevelNum));
    LevelLabel->adjustSize();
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

void TForm1::RepaintField()
{
    // Paint the image even where the window is not on a screen yet (the
    // first level is made before the window is shown), so that it always
    // matches Lines; then show it at once.
    GameBoxPaint();
    GameBox->repaint();
}

void TForm1::GrowPrize()
{
    // Ten synchronous frames that handle no input: movements made meanwhile
    // wait in the queue and are judged against the finished prize. Frames are
    // paced against the clock rather than by fixed sleeps, so that painting
    // time does not add up and the window is never busy for 100 ms.
    const bool seen = windowHandle() && windowHandle()->isExposed();
    QElapsedTimer clock;
    clock.start();
    PrizeRatio = 0.1;
    for (int frame = 1; frame < PrizeGrowFrames; ++frame) {
        // Before the window is on the screen nobody sees the frames, and
        // painting or waiting would only delay the first picture.
        if (seen)
            RepaintField();
        PrizeRatio += 0.1;
        const qint64 wait = qint64(frame) * PrizeGrowInterval - clock.elapsed();
        if (seen && wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
    }
    RepaintField();
}

int TForm1::NextLevelNum() const
{
    // Levels go on without limit, but the level number is 32-bit: past the
    // largest the player stays on the last level instead of wrapping round.
    return LevelNum < INT_MAX ? LevelNum + 1 : LevelNum;
}

void TForm1::StartBtnClick()
{
    StartBtn->hide();
    LevelStarted = true;
    RepaintField();
    // Where the platform cannot move the pointer (Wayland), nothing happens
    // and play starts from wherever the pointer is.
    const TLine &first = Lines.front();
    QCursor::setPos(GameBox->mapToGlobal(QPoint(first.X1, first.Y1)));
}

void TForm1::GameBoxMouseMove(int X, int Y)
{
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
}

void TForm1::TestActionExecute()
{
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
    // Over the field and the labels, under the bars, which keep their look
    // (the status bar lies lowest of the two; the progress bar overlaps it).
    frame->stackUnder(StatusBar1);
    darkFrame_ = frame;
    connect(frame, &TDarkFrame::Finished, this, [this, frame, then = std::move(then)] {
        darkFrame_ = nullptr;
        frame->hide();
        frame->deleteLater();
        repaint();
        if (then)
            then();
        Q_EMIT AnimationFinished();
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
    caption_ = caption;
    connect(caption, &TFlyingCaption::Finished, this, [this, caption, then = std::move(then)](const QString &text) {
        if (caption_ == caption)
            caption_ = nullptr;
        LevelLabel->setText(text);
        LevelLabel->adjustSize();
        caption->hide();
        caption->deleteLater();
        if (then)
            then();
        Q_EMIT AnimationFinished();
    });
    caption->Start();
}
