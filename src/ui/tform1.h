#pragma once

#include "anchors.h"
#include "animationstack.h"
#include "darkframe.h"
#include "flyingcaption.h"
#include "path.h"
#include "pointerplacer.h"
#include "prizegrow.h"
#include "ui_tform1.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <QList>
#include <functional>
#include <memory>

// The main window: owns the controls of its .ui description and the game state,
// routes the field's paint and pointer events to the rules, and runs the
// outcome animations. The rules themselves live in the game library.
class TForm1 : public QWidget, public Ui::TForm1
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The dialog "?" opens; owned elsewhere. Without one, "?" does nothing.
    void SetAboutForm(QDialog *aboutForm) { aboutForm_ = aboutForm; }
    // Or the way to build it, at the first "?": most players never open it,
    // and a dialog made at start-up weighs on the first frame. This window
    // owns what `make` returns.
    using AboutFormMaker = std::function<QDialog *(QWidget *parent)>;
    void SetAboutFormMaker(AboutFormMaker make) { makeAboutForm_ = std::move(make); }
    // The dialog "?" opened or will open, null before a maker has built it.
    QDialog *aboutForm() const { return aboutForm_; }
    // Replaces the platform's way of moving the pointer (tests).
    void SetPointerPlacer(std::unique_ptr<TPointerPlacer> placer);

    // Read-only views of the game state, for tests and invariant checks.
    const TLines &lines() const { return Lines; }
    int levelNum() const { return LevelNum; }
    int levelLineWidth() const { return LevelLineWidth; }
    bool levelStarted() const { return LevelStarted; }
    // Start has asked for the pointer on the path and the platform has not
    // put it there yet: movements are not judged meanwhile.
    bool placingPointer() const { return placingPointer_; }
    double prizeRatio() const { return PrizeRatio; }
    QPoint lastPoint() const { return {LastPointX, LastPointY}; }
    bool darkFrameRunning() const { return animations_.Has<TDarkFrame>(); }
    bool captionRunning() const { return animations_.Has<TFlyingCaption>(); }
    bool prizeGrowing() const { return grow_.IsRunning(); }
    bool animationRunning() const { return darkFrameRunning() || captionRunning() || prizeGrowing(); }
    // Whether input that came now would wait: while the prize grows, while
    // the dark frame's picture stands, while a dialog is open over the game.
    bool isHoldingInput() const { return RouteFor(InputKind::Other) == Route::Hold; }
    // How much input waits to be handled: behind an animation, or movements
    // behind a pending pointer placement.
    int heldInputCount() const { return int(heldInput_.size()); }
    // The margin each segment was made with and the field size at that time.
    QSize fieldSizeAt(int segment) const { return fieldSizes_.value(segment); }

    // Handlers, named after the events they answer.
    void AboutActionExecute();
    void FormShow();
    void GameBoxMouseMove(int X, int Y);
    void GameBoxPaint();
    void StartBtnClick();
    void TestActionExecute();

    // The rules' steps, public so that tests can drive them one by one.
    void StartLevel(int NewLevelNum);
    void AddLine();
    bool IsPath(int X, int Y) const;
    void FillScene1(std::function<void()> then = {});
    void AnimateLevelNum(int TheLevelNum, std::function<void()> then = {});

Q_SIGNALS:
    // Emitted when an animation has run to its end and no other is running:
    // the game is back in a waiting or playing state. Tests wait on it.
    void AnimationFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    enum class InputKind { Move, Other };
    enum class Route {
        Now,              // handled at once
        Hold,             // waits, in order, until what holds it has ended
        HoldForPlacement, // a movement that waits for the pointer placement;
                          // input behind it goes on
        Ignore,           // the window is closing
    };
    struct Input {
        InputKind kind;
        std::function<void()> handle;
    };

    // The one place that decides what happens to input that comes now.
    Route RouteFor(InputKind kind) const;
    // Every handler that input reaches hands its work here.
    void Offer(InputKind kind, std::function<void()> handle);
    void Handle(const std::function<void()> &handle);
    // Hands out held input, in its order, for as long as it is let through.
    void ReleaseInput();
    void PlacementFinished(bool placed);
    // The pointer is now on the path's start: movements still waiting were
    // reported where it was before, and the player never made them there.
    void DropHeldMoves();

    void GrowPrize();
    void PrizeGrown();
    void SetLevelCaption(const QString &text);
    // `animation` has ended: `then` runs before anything beneath goes on or
    // any held input is handled.
    void Ended(TAnimation *animation, const std::function<void()> &then = {});
    void DropReplays();
    void StopAnimations();
    // Takes an animation's widget off the screen without another word from
    // it; it is deleted once the event being handled, maybe its own
    // Finished, is done.
    void Dismiss(QWidget *animation);
    int NextLevelNum() const;

    bool LevelStarted = false;
    TLines Lines;
    int LevelNum = 0;
    int LevelLineWidth = 0;
    double PrizeRatio = 0.0;
    int LastPointX = 0;
    int LastPointY = 0;

    TAnchors anchors_;
    QList<QSize> fieldSizes_;
    QPointer<QDialog> aboutForm_;
    AboutFormMaker makeAboutForm_;
    // What makeAboutForm_ built; destroyed before this window's controls.
    std::unique_ptr<QDialog> ownAboutForm_;
    std::unique_ptr<TPointerPlacer> placer_;
    bool placingPointer_ = false;
    TAnimationStack animations_;
    TPrizeGrow grow_;
    // StartLevel writes the caption once its prize has grown.
    bool captionAfterGrow_ = false;
    QList<Input> heldInput_;
    bool releasing_ = false;
    // How deep inside what follows an ended animation we are (see Ended).
    int following_ = 0;
    int handling_ = 0;
    bool closing_ = false;
    bool enterPressed_ = false;

    // What the field image was last painted from; a paint with the same inputs
    // only shows the image again.
    quint64 linesGeneration_ = 0;
    quint64 paintedGeneration_ = ~quint64(0);
    double paintedRatio_ = -1.0;
};
