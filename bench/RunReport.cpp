// The run report at the end of a run of eight relays of 1, 10 and 100 hours, on the writer's
// thread: the run's files hashed (a log and a statistics row every 10 s cycle, over as many
// days' files as the run lasted, and 3 events an hour), the JSON written and the PDF drawn with
// its plots read from the statistics files, in a folder on the temp disk.
#include <benchmark/benchmark.h>

#include "app/ReportPdf.h"
#include "run/files/CsvLog.h"
#include "run/files/EventLog.h"
#include "run/files/ReportFile.h"
#include "run/files/StatsLog.h"
#include "support/Sha256.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

constexpr int32_t kCycleSecs = 10;
constexpr int32_t kEventsPerHour = 3;

TLocalTime At(int32_t RunSecs) {
    const int32_t Secs = 6 * 3600 + RunSecs;  // started 06:00 on 14 Dec
    return TLocalTime{2026, 12, 14 + Secs / 86400, Secs / 3600 % 24, Secs / 60 % 60, Secs % 60, 0};
}

// The run's files and its report as the session hands it over, for a run of Hours.
struct TLongRun {
    testkit::TScratchFolder Folder;
    std::unique_ptr<TDailyCsvFile> Log = MakeCsvLogFile(Folder.Path());
    std::unique_ptr<TDailyCsvFile> Events = MakeEventsFile(Folder.Path());
    std::unique_ptr<TDailyCsvFile> Stats = MakeStatsFile(Folder.Path());
    TRunReport Report;

    explicit TLongRun(int32_t Hours) {
        const int32_t kRunSecs = Hours * 3600;
        const int32_t kEvents = Hours * kEventsPerHour;
        TTestPlan& Plan = Report.Plan;
        Plan.PSMAX = 8;
        Plan.ApplyRelayCount(8);
        Plan.CustomerStr = "Bench 4";
        Plan.RefNumStr = "R-2026-117";
        TLogRow Row;
        Row.PSCount = 8;
        Row.RelayOut = 0;
        Row.Readings.fill(5.01);
        Row.TarV.fill(5);
        Row.CountdownTotalSecs = kRunSecs;
        TRelayStats Interval;
        for (TReadingStats& Relay : Interval) {
            for (int k = 0; k < 600; ++k) {
                Relay.Add(5 + 0.001 * (k % 7));
            }
        }
        for (int32_t Secs = 5; Secs < kRunSecs; Secs += kCycleSecs) {
            Row.Time = At(Secs);
            Row.OverallLeftSecs = kRunSecs - Secs;
            Log->Append(Row.Time, LogRowLine(Row, "12/14/2026"));
            Stats->Append(Row.Time, StatsRowLine(Row.Time, "12/14/2026", Secs, 8, Interval));
        }
        for (int32_t k = 0; k < kEvents; ++k) {
            const int32_t Secs = k * (kRunSecs / kEvents);
            TRunEvent Event{At(Secs),
                            Secs,
                            Secs / kCycleSecs,
                            k % 2 == 0 ? reHalted : reResumed,
                            k % 2 == 0 ? "PS3" : "",
                            k % 2 == 0 ? "PS3, expected 5V, got 4.5V, limits 4.9V to 5.1V"
                                       : "Run time kept, the cycle starts again"};
            Events->Append(Event.Time, EventRowLine(Event, "12/14/2026"));
            Report.Tally.Events.push_back(Event);
        }
        for (int32_t i = 0; i < 8; ++i) {
            for (int k = 0; k < 1000; ++k) {
                Report.Tally.Stats[i].Add(5 + 0.001 * (k % 7));
            }
            Report.Tally.Stats[i].Count = int64_t{kRunSecs} * 1000 / 15;
            Report.Tally.Switches[i] = 2 * (kRunSecs / kCycleSecs);
        }
        Report.Program = "Vandrel Quillon 6";
        Report.Devices = "Detected: Relays @ 0, A/D @ 1";
        Report.Started = At(0);
        Report.Ended = At(kRunSecs);
        Report.RunSecs = kRunSecs;
        Report.CyclesDone = kRunSecs / kCycleSecs;
    }
};

// The whole report of a run of range(0) hours: the files hashed, the JSON and the PDF written.
void BM_RunReport(benchmark::State& State) {
    TLongRun Run(static_cast<int32_t>(State.range(0)));
    TStoreFile Store(Run.Folder.Path());
    TReportFile Reports(Run.Folder.Path(), TRunDataFiles{*Run.Log, *Run.Events, *Run.Stats, Store},
                        WriteReportPdf);
    for (auto _ : State) {
        Reports.Hand(Run.Report);
        const TRowOutcome Outcome = Reports.Append(Run.Report.Ended, "");
        if (!Outcome.Written) {
            State.SkipWithError(Outcome.Report ? Outcome.Report->Detail.c_str() : "not written");
        }
    }
    uint64_t Bytes = 0;
    for (const TDailyCsvFile* File : {Run.Log.get(), Run.Events.get(), Run.Stats.get()}) {
        for (const std::string& Path : File->Used()) {
            Bytes += std::filesystem::file_size(Path);
        }
    }
    // Each iteration's report under a name of its own: a JSON and a PDF file, neither empty.
    int64_t Written = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Run.Folder.Path())) {
        const std::string Name = Entry.path().filename().string();
        if (Name.rfind("Report ", 0) == 0 && Entry.file_size() > 0) {
            ++Written;
        }
    }
    if (Written != 2 * static_cast<int64_t>(State.iterations())) {
        State.SkipWithError("not every report was written whole");
    }
    State.counters["hashed_MB"] = static_cast<double>(Bytes) / 1e6;
}
BENCHMARK(BM_RunReport)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The PDF alone, its events (300 at 100 hours) on as many pages as they take, and a plot per
// relay from the statistics files.
void BM_RunReportPdf(benchmark::State& State) {
    TLongRun Run(static_cast<int32_t>(State.range(0)));
    for (const std::string& Path : Run.Stats->Used()) {
        const std::optional<TFileDigest> Digest = FileDigest(Path);
        Run.Report.Files.push_back({"Stats", std::filesystem::path(Path).filename().string(),
                                    Digest ? Digest->Bytes : 0, Digest ? Digest->Sha256 : ""});
    }
    for (auto _ : State) {
        if (const std::string Error = WriteReportPdf(Run.Report, Run.Folder / "report.pdf");
            !Error.empty()) {
            State.SkipWithError(Error.c_str());
        }
    }
    State.counters["pdf_KB"] =
        static_cast<double>(std::filesystem::file_size(Run.Folder / "report.pdf")) / 1e3;
}
BENCHMARK(BM_RunReportPdf)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace quillon
