// The cost of one run journal update: on the writer's thread, the journal of an eight-relay
// run made into its text, completed with the files' names and put in place of the last one as
// the program does it (written beside it and flushed to the disk, renamed over it, and the
// rename flushed), in a folder on the temp disk; on the tick, the journal taken from the run,
// whatever the number of events its tally heard (a failing board's device errors among them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "run/files/CsvLog.h"
#include "run/files/EventLog.h"
#include "run/files/JournalFile.h"
#include "run/files/StatsLog.h"
#include "run/record/RunJournal.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

void BM_JournalWrite(benchmark::State& State) {
    const testkit::TScratchFolder Folder;
    const std::unique_ptr<TDailyCsvFile> Log = MakeCsvLogFile(Folder.Path());
    const std::unique_ptr<TDailyCsvFile> Events = MakeEventsFile(Folder.Path());
    const std::unique_ptr<TDailyCsvFile> Stats = MakeStatsFile(Folder.Path());
    TStoreFile Store(Folder.Path());
    TJournalFile Journal(Folder / "run-journal.json", TRunDataFiles{*Log, *Events, *Stats, Store});
    TTestPlan Plan;
    Plan.PSMAX = 8;
    Plan.ApplyRelayCount(8);
    Plan.CustomerStr = "Bench 4";
    TRunState Run;
    Run.OverallSecs = 133923.515625;
    Run.CycleSecs = 723.515625;
    Run.CyclesDone = 148;
    const TLocalTime Now{2026, 12, 16, 9, 5, 7, 0};
    std::vector<double> Micros;
    for (auto _ : State) {
        const auto Start = std::chrono::steady_clock::now();
        Journal.Hand(JournalOf(Plan, Run, 0xF0, Now), {}, false);
        benchmark::DoNotOptimize(Journal.Append(Now, "journal"));
        Micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start)
                .count());
        Run.CycleSecs += 0.015625;
    }
    std::sort(Micros.begin(), Micros.end());
    State.counters["median_us"] = Micros[Micros.size() / 2];
    State.counters["p99_us"] = Micros[Micros.size() * 99 / 100];
}
BENCHMARK(BM_JournalWrite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The part the tick pays, at a relay switch or a log row: the journal taken from the run, its
// tally's counts with it, after range(0) events, every other one a device error.
void BM_JournalOnTheTick(benchmark::State& State) {
    TTestPlan Plan;
    Plan.PSMAX = 8;
    Plan.ApplyRelayCount(8);
    TRunState Run;
    Run.OverallSecs = 133923.515625;
    const TLocalTime Now{2026, 12, 16, 9, 5, 7, 0};
    TRunTally Tally;
    Tally.Record(TRunEvent{Now, 0, 0, reStarted, "", ""});
    for (int64_t k = 0; k < State.range(0); ++k) {
        Tally.Record(k % 2 == 0 ? TRunEvent{Now, static_cast<int32_t>(k), 5, reDeviceError, "",
                                            "Error 5 writing to relays(will retry)."}
                                : TRunEvent{Now, static_cast<int32_t>(k), 5, reHalted, "PS3",
                                            "PS3, expected 5V, got 4.5V, limits 4.9V to 5.1V"});
    }
    for (auto _ : State) {
        TRunJournal Journal = JournalOf(Plan, Run, 0xF0, Now);
        Journal.Tally = Tally.Counts();
        benchmark::DoNotOptimize(Journal);
    }
    State.counters["events_kept"] = static_cast<double>(Tally.State().Events.size());
    if (Tally.State().Events.size() > kMostTallyEvents) {
        State.SkipWithError("the tally kept more events than its bound");
    }
}
BENCHMARK(BM_JournalOnTheTick)
    ->ArgName("events")
    ->Arg(20)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
