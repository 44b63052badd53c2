// One cycle tick of a run with eight relays on the simulated bench, in the real window: the
// scan, the clocks, the relay word, the voltage comparison and the repaint request. The
// redraw itself is left out (no event loop runs); DiagramRedraw measures it.
#include <benchmark/benchmark.h>

#include "bench/main/BenchRig.h"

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

}  // namespace
}  // namespace quillon
