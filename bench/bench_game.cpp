// The game's hot paths without a window: one pointer movement judged on the
// field image, one full paint of the field and its showing on the screen's
// backing store, and the generation of whole levels.

#include "benchlevels.h"
#include "showfield.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr QSize DesignField(624, 415);
constexpr QSize UhdField(3840, 2160);

std::string SizeName(QSize s)
{
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// The game step's reading of the picture: the pixel under the pointer, the
// prize test and IsPath, exactly as GameBoxMouseMove asks for them.
void Movement(benchmark::State &state, int levelNum, bench::Where where)
{
    Field field;
    field.Paint(DesignField, bench::FullLevel(levelNum, DesignField, 1), 1.0);
    const std::vector<QPoint> positions = bench::PositionsOf(field, where);
    if (positions.empty()) {
        state.SkipWithError("no such positions on this field");
        return;
    }
    size_t i = 0;
    int onPath = 0;
    for (auto _ : state) {
        const QPoint p = positions[i];
        i = i + 1 == positions.size() ? 0 : i + 1;
        const MoveVerdict v = field.Judge(p.x(), p.y());
        benchmark::DoNotOptimize(v);
        onPath += v == MoveVerdict::OnPath;
    }
    benchmark::DoNotOptimize(onPath);
}

// The window's backing store at the screen's device pixel ratio. A window's
// backing store lives as long as the window, so its pages are touched before
// timing: faulting in fresh pages costs more than the paint on some machines
// and is paid once per resize, not per frame.
QImage BackingStore(QSize logical, int dpr)
{
    QImage image(logical * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::black);
    return image;
}

// What a paint of the field costs from the moment the path changed until the
// picture is in the window's backing store: GameBoxPaint renders the image at
// logical resolution, then the field's paintEvent draws it, nearest
// neighbour, onto a surface of the screen's device pixel ratio.
void Paint(benchmark::State &state, QSize size, int dpr)
{
    const TLines lines = bench::FullLevel(0, size, 7);
    Field field;
    QImage backingStore = BackingStore(size, dpr);
    // The field image lives as long as the window: its pages are touched once
    // before timing, as the game's first frame does.
    field.Paint(size, lines, 1.0);
    {
        QPainter p(&backingStore);
        ShowField(p, field);
    }
    for (auto _ : state) {
        field.Paint(size, lines, 1.0);
        QPainter p(&backingStore);
        ShowField(p, field);
        p.end();
        benchmark::ClobberMemory();
    }
    if (field.Pixel(lines.back().X2, lines.back().Y2) != PrizeColor)
        state.SkipWithError("the prize is not where the path ends");
}

// The least a paint of a frame can cost on this machine: one plain copy of a
// backing store's worth of pixels, from memory to memory. Frames this large
// are bound by memory, so their paint is budgeted against this, timed in the
// same run, rather than in milliseconds that hold on one machine only.
void FrameCopy(benchmark::State &state, QSize size, int dpr)
{
    const QImage from = BackingStore(size, dpr);
    QImage to = BackingStore(size, dpr);
    const size_t bytes = size_t(from.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(to.bits(), from.constBits(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(bytes));
}

// Writing every pixel of a backing store with one colour (Qt's own fill),
// reading nothing: what a paint that writes the whole frame costs at the
// least, for finding where Paint's time goes.
void FrameFill(benchmark::State &state, QSize size, int dpr)
{
    QImage to = BackingStore(size, dpr);
    for (auto _ : state) {
        to.fill(FieldColor);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(to.sizeInBytes()));
}

// The two halves of Paint, for finding where its time goes. The second alone
// is what an expose costs: the field image has not changed.
void PaintRenderOnly(benchmark::State &state, QSize size)
{
    const TLines lines = bench::FullLevel(0, size, 7);
    Field field;
    field.Paint(size, lines, 1.0);
    for (auto _ : state) {
        field.Paint(size, lines, 1.0);
        benchmark::ClobberMemory();
    }
}

void PaintShowOnly(benchmark::State &state, QSize size, int dpr)
{
    Field field;
    field.Paint(size, bench::FullLevel(0, size, 7), 1.0);
    QImage backingStore = BackingStore(size, dpr);
    {
        QPainter p(&backingStore);
        ShowField(p, field);
    }
    for (auto _ : state) {
        QPainter p(&backingStore);
        ShowField(p, field);
        p.end();
        benchmark::ClobberMemory();
    }
}

// A whole level as the game makes it: StartLevel's first segment and the nine
// added as prizes are reached. Reports how many candidates the generator drew
// per segment it kept.
void AddLineLevel(benchmark::State &state, QSize size, int levelNum)
{
    RandSeed(42);
    const PathGeometry geometry = bench::GeometryFor(size);
    const int width = LevelLineWidthFor(levelNum);
    TLines lines;
    lines.reserve(LinesOnLevel);
    double attempts = 0;
    double segments = 0;
    for (auto _ : state) {
        lines.clear();
        QPoint last(-500, -500);
        for (int i = 0; i < LinesOnLevel; ++i)
            attempts += AddLine(lines, geometry, width, last);
        segments += LinesOnLevel;
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["attempts_per_segment"] = segments > 0 ? attempts / segments : 0.0;
}

void Register()
{
    using bench::Where;
    for (int level : {1, 30})
        for (Where where : {Where::OnPath, Where::BesidePath, Where::Ground})
            benchmark::RegisterBenchmark(
                ("Movement/judge/level:" + std::to_string(level) + "/where:" + bench::NameOf(where)).c_str(),
                Movement, level - 1, where);

    for (QSize size : {DesignField, UhdField}) {
        for (int dpr : {1, 2})
            benchmark::RegisterBenchmark(
                ("Paint/" + SizeName(size) + "/dpr:" + std::to_string(dpr)).c_str(), Paint, size, dpr)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        using Frame = void (*)(benchmark::State &, QSize, int);
        for (const auto &[name, frame] : {std::pair<std::string, Frame>{"FrameCopy/", FrameCopy},
                                          std::pair<std::string, Frame>{"FrameFill/", FrameFill}})
            for (int dpr : {1, 2})
                benchmark::RegisterBenchmark((name + SizeName(size) + "/dpr:" + std::to_string(dpr)).c_str(), frame,
                                             size, dpr)
                    ->Unit(benchmark::kMicrosecond)
                    ->UseRealTime();
        benchmark::RegisterBenchmark(("PaintPart/render/" + SizeName(size)).c_str(), PaintRenderOnly, size)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        for (int dpr : {1, 2})
            benchmark::RegisterBenchmark(
                ("PaintPart/show/" + SizeName(size) + "/dpr:" + std::to_string(dpr)).c_str(),
                PaintShowOnly, size, dpr)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
    }

    for (QSize size : {DesignField, UhdField})
        for (int level : {1, 30})
            benchmark::RegisterBenchmark(
                ("AddLineLevel/" + SizeName(size) + "/level:" + std::to_string(level)).c_str(),
                AddLineLevel, size, level - 1)
                ->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char **argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
