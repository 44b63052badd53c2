// The cost of one logged row on the writer's thread: the check that the file still has its
// name, one write and one data flush, in a folder on the temp disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "run/files/CsvLog.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

TLogRow TypicalRow() {
    TLogRow Row;
    Row.Time = {2024, 3, 14, 9, 5, 7, 0};
    Row.CustomerStr = "Bench 4";
    Row.RefNumStr = "RN-2024-0314";
    Row.PSCount = 8;
    Row.TarV = {12, 5, 3.3, 24, 15, 9, 48, 1.8};
    Row.RelayOut = 0xF0;
    Row.Readings = {11.98, 5.01, 3.3, 23.97, 0.02, 0, -0.01, 0.03};
    Row.CountdownTotalSecs = 3600;
    Row.OverallLeftSecs = 2533;
    return Row;
}

void BM_CsvLogRow(benchmark::State& State) {
    const testkit::TScratchFolder Folder;
    {
        const std::unique_ptr<TDailyCsvFile> Log = MakeCsvLogFile(Folder.Path());
        const TLogRow Row = TypicalRow();
        const std::string Line = LogRowLine(Row, "3/14/2024");
        if (!Log->Append(Row.Time, Line).Written) {  // the file and its header, untimed
            State.SkipWithError("cannot create the log file");
            return;
        }
        std::vector<double> Micros;
        for (auto _ : State) {
            const auto Start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(Log->Append(Row.Time, Line));
            Micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start)
                    .count());
        }
        std::sort(Micros.begin(), Micros.end());
        State.counters["median_us"] = Micros[Micros.size() / 2];
        State.counters["p99_us"] = Micros[Micros.size() * 99 / 100];
    }
}
BENCHMARK(BM_CsvLogRow)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
