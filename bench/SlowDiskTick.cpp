// The cycle tick of a run that logs a row every 2 s cycle onto a disk whose every data flush
// takes 300 ms: the real window on the simulated bench, ticked 15 ms of counter time apart.
// Each tick is timed on its own; p99 and max say what a tick adds to the timer's 15 ms
// period while the writer's thread waits for the disk. The log's rows are counted once the
// writer has written them all, outside the timing.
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

// Data rows in the day's log files.
int LogRowsIn(const std::string& folder) {
    int rows = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("Log ", 0) == 0) {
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
    // Each log row comes with a statistics row and journal updates: several seconds of
    // flushing are still queued.
    if (!rig.WaitWritten(std::chrono::seconds(60))) {
        state.SkipWithError("the writer did not finish within a minute");
    }
    const int logRows = LogRowsIn(rig.Folder);
    if (logRows != 8) {
        state.SkipWithError("the log does not hold the run's 8 rows");
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    state.counters["log_rows"] = logRows;
}

// 1000 ticks are 15 s of run: a log row at 0.5, 2.5, ..., 14.5 s.
BENCHMARK(SlowDiskTick)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(1);

}  // namespace
}  // namespace quillon
