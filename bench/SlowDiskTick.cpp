// The cycle tick of a run that logs a row every 2 s cycle onto a disk whose every data flush
// takes 300 ms: the real window on the simulated bench, ticked 15 ms of counter time apart.
// Each tick is timed on its own; p99 and max say what a tick adds to the timer's 15 ms
// period while the writer's thread waits for the disk. The rows are counted once closing the
// window has written them, outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/main/BenchRig.h"
#include "tests/common/SlowDisk.h"

namespace quillon {
namespace {

// Data rows in the folder's CSV files.
int RowsIn(const std::string& folder) {
    int rows = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".csv") {
            std::ifstream log(entry.path());
            for (std::string line; std::getline(log, line);) {
                ++rows;
            }
            --rows;  // the header
        }
    }
    return rows;
}

void SlowDiskTick(benchmark::State& state) {
    TBenchRig rig;
    // One relay closed 0..1 s of a 2 s cycle: a row at second 0.5 of every cycle.
    rig.Store({{"RepeatCycleSecs", 2},
               {"CountdownTotalSecs", 1'000'000},
               {"ViewCycles", 1},
               {"PSCount", 1},
               {"PS1.On", 0},
               {"PS1.Off", 1}});
    const auto disk = std::make_shared<TSlowDisk>(std::chrono::milliseconds(300));
    if (!rig.StartRun("1", TSlowDisk::Opener(disk))) {
        state.SkipWithError("the run did not start");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rig.Tick();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    if (rig.Halted()) {
        state.SkipWithError("the run halted on a fault");
    }
    rig.Form.reset();  // closing the window writes the queued rows
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    state.counters["rows_in_file"] = RowsIn(rig.Folder);
}

// 1000 ticks are 15 s of run: 8 rows, 2.4 s of flushing, within the 3 s that closing the
// window waits for them.
BENCHMARK(SlowDiskTick)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(1);

}  // namespace
}  // namespace quillon
