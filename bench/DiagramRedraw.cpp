// Full redraws of the timing diagram with eight relays, at full-HD size and on a 4K screen.
#include <benchmark/benchmark.h>

#include "model/TestPlan.h"
#include "ui/DiagramView.h"

namespace quillon {
namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1000;
// A window filling a 3840 x 2160 screen.
constexpr int32_t k4KWidth = 3840;
constexpr int32_t k4KHeight = 2000;

TTestPlan EightRelays() {
    TTestPlan plan;
    plan.PSMAX = kRelayCount;
    plan.PSCount = kRelayCount;
    return plan;
}

void Redraw(benchmark::State& state, const TTestPlan& plan, int32_t width = kWidth,
            int32_t height = kHeight) {
    TDiagramView view;
    view.Paint(width, height, plan, true, 5.0f);
    bool redrawn = true;
    for (auto _ : state) {
        view.DiagramDirty = true;  // the full redraw is what is measured
        redrawn = view.Paint(width, height, plan, true, 5.0f) && redrawn;
    }
    if (!redrawn || view.DiagramBitmap.Image().width() != width) {
        state.SkipWithError("a paint did not redraw the picture at its size");
    }
}

// The view span in seconds, with the default 900-s cycle.
void BM_FullRedraw(benchmark::State& state) {
    TTestPlan plan = EightRelays();
    plan.ViewSpanSecs = static_cast<int32_t>(state.range(0));
    plan.ViewCycles = plan.ViewSpanSecs / plan.RepeatCycleSecs;
    Redraw(state, plan);
}
BENCHMARK(BM_FullRedraw)
    ->Arg(1800)
    ->Arg(100)
    ->Arg(3'400'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The view span in seconds, on a 4K screen.
void BM_FullRedraw4K(benchmark::State& state) {
    TTestPlan plan = EightRelays();
    plan.ViewSpanSecs = static_cast<int32_t>(state.range(0));
    plan.ViewCycles = plan.ViewSpanSecs / plan.RepeatCycleSecs;
    Redraw(state, plan, k4KWidth, k4KHeight);
}
BENCHMARK(BM_FullRedraw4K)
    ->Arg(1800)
    ->Arg(3'400'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The number of 17-s cycles shown, over an overall time of 3,400,000 s at most.
void BM_RedrawByCycles(benchmark::State& state) {
    TTestPlan plan = EightRelays();
    plan.RepeatCycleSecs = 17;
    plan.CountdownTotalSecs = 3'400'000;
    plan.ViewCycles = static_cast<int32_t>(state.range(0));
    plan.ViewSpanSecs = plan.RepeatCycleSecs * plan.ViewCycles;
    Redraw(state, plan);
}
BENCHMARK(BM_RedrawByCycles)
    ->Arg(2)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quillon
