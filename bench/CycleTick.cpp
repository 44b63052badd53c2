// One cycle tick of a run with eight relays on the simulated bench, in the real window: the
// scan, the clocks, the relay word, the voltage comparison and the repaint request. The
// redraw itself is left out (no event loop runs); DiagramRedraw measures it. With the lab
// link, a tick also bears its share of the link's second: the status and readings made and
// handed to the link's thread once every 66 ticks.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/SessionCommands.h"
#include "bench/main/BenchRig.h"
#include "lab/LabLink.h"

namespace quillon {
namespace {

void CycleTick(benchmark::State& state) {
    TBenchRig rig;
    // Eight relays, and an overall time the benchmark never reaches.
    rig.Store({{"CountdownTotalSecs", 1'000'000'000}});
    if (!rig.StartRun("8")) {
        state.SkipWithError("the run did not start");
        return;
    }
    for (auto _ : state) {
        rig.Tick();
    }
    if (rig.Halted()) {
        state.SkipWithError("the run halted on a fault");
    }
}

BENCHMARK(CycleTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A timer the benchmark fires itself.
class TBenchTimer final : public TTimer {
  public:
    bool Enabled() const override { return Enabled_; }
    void SetEnabled(bool Enabled) override { Enabled_ = Enabled; }

  private:
    bool Enabled_ = false;
};

// The broker at QUILLON_BENCH_BROKER (a port on 127.0.0.1), or none that answers: the link's
// thread then tries again and again beside the run.
void CycleTickWithLabLink(benchmark::State& state) {
    TBenchRig rig;
    rig.Store({{"CountdownTotalSecs", 1'000'000'000}});
    TLabSettings settings;
    settings.Host = "127.0.0.1";
    const char* port = std::getenv("QUILLON_BENCH_BROKER");
    settings.Port = port != nullptr ? std::atoi(port) : 1;
    settings.Bench = "bench-1";
    std::function<void()> second;
    TLabLink link(settings,
                  TLabBench{"bench-1", "bench", "simulated bench (built in)", true, false},
                  TLabLinkServices{rig.Clock,
                                   [&second](int, std::function<void()> onTimer) {
                                       second = std::move(onTimer);
                                       return std::make_unique<TBenchTimer>();
                                   },
                                   [](std::function<void()>) {}});
    if (!rig.StartRun("8", CreateCsvFile, {&link})) {
        state.SkipWithError("the run did not start");
        return;
    }
    TSessionCommands commands(rig.Form->Session());
    link.Attach(rig.Form->Session(), commands);
    int ticks = 0;
    for (auto _ : state) {
        rig.Tick();
        if (++ticks % 66 == 0) {
            second();
        }
    }
    if (rig.Halted()) {
        state.SkipWithError("the run halted on a fault");
    }
    link.Close(std::chrono::milliseconds(500));
    // The session tells its end to its watches: the window goes while the link is there.
    rig.Form.reset();
}

BENCHMARK(CycleTickWithLabLink)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quillon
