// The game step as the main window runs it: TForm1::GameBoxMouseMove on a
// movement that changes nothing (the pointer on the path or beside it), on an
// armed level-1 and level-30 field with a whole level of segments. Runs the
// real window on the offscreen platform.

#include "benchlevels.h"
#include "tform1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Runs the event loop until `done` holds or `ms` have passed; says which.
bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

// Why a movement reaching the window now would not be judged, or nullptr when
// it would be: the game step must be what is timed, not a movement set aside
// while the prize grows or skipped because play is not on.
const char *NotArmed(const TForm1 &form)
{
    if (!form.levelStarted())
        return "play is not on";
    if (form.prizeGrowing())
        return "the prize is growing: movements would be held";
    if (form.animationRunning())
        return "an animation runs";
    if (form.placingPointer())
        return "the pointer is still being placed: movements are not judged";
    if (form.heldInputCount() != 0)
        return "movements were held instead of judged";
    if (static_cast<int>(form.lines().size()) != LinesOnLevel)
        return "the level is not complete";
    return nullptr;
}

// A shown, exposed window in play on a whole level, as a player finds it after
// the level's prize has grown and Start was pressed. Nullptr, with the reason
// in `why`, where it cannot get there.
std::unique_ptr<TForm1> ArmedForm(int levelNum, const char *&why)
{
    auto form = std::make_unique<TForm1>();
    form->show();
    if (!WaitFor([&] { return form->windowHandle() && form->windowHandle()->isExposed(); }, 5000)) {
        why = "the window was never exposed";
        return nullptr;
    }
    RandSeed(3);
    // The prize grows on the animations' clock, from the event loop.
    form->StartLevel(levelNum);
    if (!WaitFor([&] { return !form->animationRunning(); }, 5000)) {
        why = "the prize never finished growing";
        return nullptr;
    }
    while (static_cast<int>(form->lines().size()) < LinesOnLevel)
        form->AddLine();
    form->StartBtnClick();
    // Whatever the pointer's placement sends is handled before timing.
    WaitFor([&] { return !form->placingPointer(); }, 5000);
    QCoreApplication::processEvents();
    form->GameBoxPaint();
    why = NotArmed(*form);
    return why ? nullptr : std::move(form);
}

void GameBoxMouseMove(benchmark::State &state, int levelNum, bench::Where where)
{
    const char *why = nullptr;
    const auto form = ArmedForm(levelNum, why);
    if (!form) {
        state.SkipWithError(why);
        return;
    }
    const std::vector<QPoint> positions = bench::PositionsOf(form->GameBox->field(), where);
    if (positions.empty()) {
        state.SkipWithError("no such positions on the field");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const QPoint p = positions[i];
        i = i + 1 == positions.size() ? 0 : i + 1;
        form->GameBoxMouseMove(p.x(), p.y());
    }
    // Still armed, nothing held: every movement timed was judged and none
    // changed the game.
    if (const char *after = NotArmed(*form))
        state.SkipWithError(after);
}

// The same movement delivered as Qt delivers it to the field: a mouse event
// through the application's notify, the field's mouseMoveEvent, its signal
// and the game step. For comparison; the budget is the game step's.
void MouseEventDelivery(benchmark::State &state, int levelNum)
{
    const char *why = nullptr;
    const auto form = ArmedForm(levelNum, why);
    if (!form) {
        state.SkipWithError(why);
        return;
    }
    const std::vector<QPoint> positions = bench::PositionsOf(form->GameBox->field(), bench::Where::OnPath);
    if (positions.empty()) {
        state.SkipWithError("no path on the field");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const QPointF local = positions[i];
        i = i + 1 == positions.size() ? 0 : i + 1;
        QMouseEvent event(QEvent::MouseMove, local, local, form->GameBox->mapToGlobal(local),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->GameBox, &event);
    }
    // Still armed, nothing held: every movement timed was judged and none
    // changed the game.
    if (const char *after = NotArmed(*form))
        state.SkipWithError(after);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    using bench::Where;
    for (int level : {1, 30}) {
        for (Where where : {Where::OnPath, Where::BesidePath})
            benchmark::RegisterBenchmark(("Movement/GameBoxMouseMove/level:" + std::to_string(level)
                                          + "/where:" + bench::NameOf(where)).c_str(),
                                         GameBoxMouseMove, level - 1, where);
        benchmark::RegisterBenchmark(("MouseEventDelivery/level:" + std::to_string(level)).c_str(),
                                     MouseEventDelivery, level - 1);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
