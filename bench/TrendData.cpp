// The voltage trend the session keeps: its cost per cycle tick, its memory after 100 hours of
// eight relays read every 15 ms, and one whole-run redraw of those 100 hours at full-HD size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>

#include "run/RunTrend.h"
#include "ui/TrendPicture.h"

namespace quillon {
namespace {

constexpr double kTickSecs = 0.015;
constexpr double kHundredHours = 100 * 3600;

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

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// 100 hours of eight relays, every tick kept: the heap the trend holds, and a few halts.
std::unique_ptr<TEightRelays> HundredHours() {
    auto Relays = std::make_unique<TEightRelays>();
    while (Relays->Run.OverallSecs < kHundredHours) {
        Relays->Tick();
    }
    return Relays;
}

void BM_TrendMemory100Hours(benchmark::State& state) {
    for (auto _ : state) {
        const size_t Before = HeapInUse();
        const std::unique_ptr<TEightRelays> Relays = HundredHours();
        const size_t After = HeapInUse();
        state.counters["MB"] = static_cast<double>(After - Before) / 1e6;
        state.counters["MiB"] = static_cast<double>(After - Before) / (1 << 20);
    }
}
BENCHMARK(BM_TrendMemory100Hours)->Unit(benchmark::kSecond)->Iterations(1);

void Redraw(benchmark::State& state, const TTrendView& View) {
    static const std::unique_ptr<TEightRelays> Relays = HundredHours();
    QImage Image(1920, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        DrawTrend(Image, Relays->Trend.Data(), View, 0xFF);
        benchmark::DoNotOptimize(Image.constBits());
    }
}

void BM_TrendRedrawWholeRun100Hours(benchmark::State& state) {
    Redraw(state, WholeRunView(kHundredHours));
}
BENCHMARK(BM_TrendRedrawWholeRun100Hours)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The latest five minutes, drawn tick by tick.
void BM_TrendRedrawFollow(benchmark::State& state) {
    Redraw(state, FollowView(kHundredHours));
}
BENCHMARK(BM_TrendRedrawFollow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quillon
