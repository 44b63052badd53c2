// The voltage trend the session keeps: its cost per cycle tick, its memory after 1, 10 and 100
// hours of eight relays read every 15 ms, and one redraw of such a run at full-HD size, whole
// and following its latest minutes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "run/RunTrend.h"
#include "ui/TrendPicture.h"

namespace quillon {
namespace {

constexpr double kTickSecs = 0.015;

// Eight relays in use, as the run's start gives the trend.
struct TEightRelays {
    TEightRelays() {
        Plan.PSMAX = Plan.PSCount = kRelayCount;
        TRunEvent Started;
        Started.Kind = reStarted;
        Started.RunSecs = 0;
        Trend.Record(Started);
    }
    // One tick with every relay closed: readings around 5 V with a little noise.
    void Tick() {
        Run.OverallSecs += kTickSecs;
        Noise = Noise * 1664525u + 1013904223u;
        for (int32_t i = 0; i < kRelayCount; ++i) {
            Readings[i] = 5.0 + static_cast<double>((Noise >> (4 * i)) & 0xF) * 0.001;
        }
        Trend.Readings(Readings, 0);
    }

    TTestPlan Plan;
    TRunState Run;
    TRunTrend Trend{Plan, Run};
    std::array<double, kChannelCount> Readings{};
    uint32_t Noise = 1;
};

// What the session adds to each cycle tick to keep the trend: run long enough, it includes the
// seconds closed and the chunks taken as the run grows.
void BM_TrendTick(benchmark::State& state) {
    TEightRelays Relays;
    for (auto _ : state) {
        Relays.Tick();
    }
    state.counters["run_hours"] = Relays.Run.OverallSecs / 3600;
}
BENCHMARK(BM_TrendTick)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the allocator has handed out: its heap, and the blocks it maps on their own (the ring of
// recent ticks is one), which the heap's figure leaves out.
size_t MemoryInUse() {
    const struct mallinfo2 Info = mallinfo2();
    return Info.uordblks + Info.hblkhd;
}

// Hours of eight relays, every tick kept.
std::unique_ptr<TEightRelays> RunOf(int64_t Hours) {
    auto Relays = std::make_unique<TEightRelays>();
    while (Relays->Run.OverallSecs < static_cast<double>(Hours) * 3600) {
        Relays->Tick();
    }
    return Relays;
}

// Fails the benchmark unless the trend holds the whole run.
void CheckHeld(benchmark::State& State, const TEightRelays& Relays, int64_t Hours) {
    if (Relays.Trend.Data().EndSecs() < static_cast<double>(Hours) * 3600 - 1) {
        State.SkipWithError("the trend does not reach the run's end");
    }
}

// The memory the trend of a run of range(0) hours holds.
void BM_TrendMemory(benchmark::State& State) {
    const int64_t Hours = State.range(0);
    for (auto _ : State) {
        const size_t Before = MemoryInUse();
        const std::unique_ptr<TEightRelays> Relays = RunOf(Hours);
        const size_t After = MemoryInUse();
        CheckHeld(State, *Relays, Hours);
        State.counters["MB"] = static_cast<double>(After - Before) / 1e6;
        State.counters["MiB"] = static_cast<double>(After - Before) / (1 << 20);
    }
}
BENCHMARK(BM_TrendMemory)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// A run of range(0) hours drawn in View; fails unless the readings' mean lines are in the picture.
void Redraw(benchmark::State& State, TTrendView (*View)(double EndSecs)) {
    const int64_t Hours = State.range(0);
    static std::map<int64_t, std::unique_ptr<TEightRelays>> Runs;
    std::unique_ptr<TEightRelays>& Relays = Runs[Hours];
    if (!Relays) {
        Relays = RunOf(Hours);
    }
    CheckHeld(State, *Relays, Hours);
    QImage Image(1920, 1000, QImage::Format_RGB32);
    const TTrendView Shown = View(Relays->Trend.Data().EndSecs());
    for (auto _ : State) {
        DrawTrend(Image, Relays->Trend.Data(), Shown, 0xFF);
        benchmark::DoNotOptimize(Image.constBits());
    }
    const QRgb Mean = TrendMeanColor(Relays->Plan.Plan[0].Color);
    int64_t MeanPixels = 0;
    for (int32_t y = 0; y < Image.height(); ++y) {
        const auto* Row = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        MeanPixels += std::count(Row, Row + Image.width(), Mean);
    }
    if (MeanPixels < Image.width() / 2) {
        State.SkipWithError("PS1's mean line is not drawn");
    }
}

void BM_TrendRedrawWholeRun(benchmark::State& State) {
    Redraw(State, WholeRunView);
}
BENCHMARK(BM_TrendRedrawWholeRun)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The latest five minutes, drawn tick by tick.
void BM_TrendRedrawFollow(benchmark::State& State) {
    Redraw(State, FollowView);
}
BENCHMARK(BM_TrendRedrawFollow)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quillon
