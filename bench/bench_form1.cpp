// The game step as the main window runs it: TForm1::GameBoxMouseMove on a
// movement that changes nothing (the pointer on the path or beside it), on an
// armed level-1 and level-30 field with a whole level of segments. Runs the
// real window on the offscreen platform.

#include "benchlevels.h"
#include "tform1.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<TForm1> ArmedForm(int levelNum)
{
    auto form = std::make_unique<TForm1>();
    form->show();
    form->StartBtnClick();
    RandSeed(3);
    form->StartLevel(levelNum);
    while (static_cast<int>(form->lines().size()) < LinesOnLevel)
        form->AddLine();
    form->GameBoxPaint();
    return form;
}

void GameBoxMouseMove(benchmark::State &state, int levelNum, bench::Where where)
{
    const auto form = ArmedForm(levelNum);
    const std::vector<QPoint> positions = bench::PositionsOf(form->GameBox->field(), where);
    if (positions.empty() || !form->levelStarted()) {
        state.SkipWithError("no armed field with such positions");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const QPoint p = positions[i];
        i = i + 1 == positions.size() ? 0 : i + 1;
        form->GameBoxMouseMove(p.x(), p.y());
    }
    if (!form->levelStarted() || form->lines().size() != LinesOnLevel)
        state.SkipWithError("a movement changed the game");
}

// The same movement delivered as Qt delivers it to the field: a mouse event
// through the application's notify, the field's mouseMoveEvent, its signal
// and the game step. For comparison; the budget is the game step's.
void MouseEventDelivery(benchmark::State &state, int levelNum)
{
    const auto form = ArmedForm(levelNum);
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
    if (!form->levelStarted() || form->lines().size() != LinesOnLevel)
        state.SkipWithError("a movement changed the game");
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
