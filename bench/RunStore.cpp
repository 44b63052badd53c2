// The run's store: what the writer's thread spends on a second of eight relays, the store's
// size per hour, and for stores of 1, 100 and 1,000 hours filled as fast as they go in, the
// time and memory a past run takes to open and a whole-run redraw of it at full-HD size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "model/PlanFileJson.h"
#include "run/RunTrend.h"
#include "run/files/StoreArchive.h"
#include "run/files/StoreFile.h"
#include "run/files/StoreTrend.h"
#include "store/RunStoreWriter.h"
#include "tests/common/ScratchFiles.h"
#include "ui/TrendPicture.h"

namespace quillon {
namespace {

// The plan file's JSON of eight relays, as the run's start gives the store.
std::string EightRelayPlan() {
    TTestPlan Plan;
    Plan.PSMAX = 8;
    Plan.ApplyRelayCount(8);
    return PlanFileJson(Plan).Text();
}

// A second of eight relays read every 15 ms, near 5 V.
TStoreSecond SecondOf(int64_t Second) {
    TStoreSecond Row{Second, {}};
    for (int i = 0; i < kRelayCount; ++i) {
        const double Wander = 0.01 * std::sin(static_cast<double>(Second + 97 * i) * 1e-3);
        Row.Relays[i] = {4.99 + Wander, 5.01 + Wander, (5 + Wander) * 67, 67};
    }
    return Row;
}

size_t MemoryInUse() {
    const struct mallinfo2 Info = mallinfo2();
    return Info.uordblks + Info.hblkhd;
}

// The writer's thread's work for one second of the run: the batch handed, written in a
// transaction of its own and committed to the WAL. The store's size per hour once closed.
void BM_StoreWriterSecond(benchmark::State& State) {
    const testkit::TScratchFolder Folder;
    TStoreFile Store(Folder.Path());
    Store.BeginUse(RunStoreName(TLocalTime{2027, 1, 2, 10, 0, 0, 0}));
    Store.Hand({TStoreRow::srOpen, {EightRelayPlan(), "2027-01-02T10:00:00"}, {}});
    Store.Append({}, "");
    int64_t Second = 0;
    for (auto _ : State) {
        Store.Hand({TStoreRow::srBatch, {}, {{SecondOf(Second++)}, {}}});
        if (!Store.Append({}, "").Written) {
            State.SkipWithError("the batch did not go in");
            break;
        }
    }
    const std::string Name = Store.Used();
    Store.Hand({TStoreRow::srClose, {}, {}});
    Store.Append({}, "");
    const auto Bytes = static_cast<double>(std::filesystem::file_size(Folder / Name));
    State.counters["MB_per_hour"] = Bytes / static_cast<double>(Second) * 3600 / 1e6;
}
BENCHMARK(BM_StoreWriterSecond)->Unit(benchmark::kMicrosecond)->MinTime(3);

// A store that keeps up with the run: it holds every second as soon as it is over, and a view
// of the latest minutes never reads it.
class TKeptUpStore final : public TTrendSink, public TTrendArchive {
  public:
    void TrendBegun(const TTestPlan&, const TLocalTime&) override {}
    void TrendSecond(int64_t Second, const std::array<TTrendSummary, kRelayCount>&) override {
        Held_ = Second + 1;
    }
    void TrendMark(const TTrendMark&) override {}
    std::optional<TTrendData> TrendBefore() override { return std::nullopt; }
    std::shared_ptr<const TTrendArchive> TrendArchive() override {
        return std::shared_ptr<const TTrendArchive>(std::shared_ptr<void>(), this);
    }
    void Buckets(int32_t, int32_t, int64_t, int64_t,
                 const std::function<void(int64_t, const TTrendSummary&)>&) const override {}
    int64_t HeldBefore() const override { return Held_; }

  private:
    int64_t Held_ = 0;
};

// The memory the trend of a live run of range(0) hours holds, eight relays read every 15 ms,
// with a store that keeps up: its ring of the latest ticks, the latest hours of its seconds
// and 16 s buckets, and its coarser levels.
void BM_LiveTrendMemory(benchmark::State& State) {
    const int64_t Hours = State.range(0);
    for (auto _ : State) {
        TKeptUpStore Store;
        const size_t Before = MemoryInUse();
        TTestPlan Plan;
        Plan.PSMAX = Plan.PSCount = kRelayCount;
        TRunState Run;
        Run.StartedAt = TLocalTime{2027, 1, 2, 10, 0, 0, 0};
        auto Trend = std::make_unique<TRunTrend>(Plan, Run, &Store);
        TRunEvent Started;
        Started.Kind = reStarted;
        Started.RunSecs = 0;
        Trend->Record(Started);
        std::array<double, kChannelCount> Readings{};
        uint32_t Noise = 1;
        for (int64_t Tick = 0; Run.OverallSecs < static_cast<double>(Hours) * 3600; ++Tick) {
            Run.OverallSecs = static_cast<double>(Tick) * 0.015;
            Noise = Noise * 1664525u + 1013904223u;
            for (int32_t i = 0; i < kRelayCount; ++i) {
                Readings[i] = 5.0 + static_cast<double>((Noise >> (4 * i)) & 0xF) * 0.001;
            }
            Trend->Readings(Readings, 0);
        }
        const size_t After = MemoryInUse();
        if (Trend->Data().EndSecs() < static_cast<double>(Hours) * 3600 - 1) {
            State.SkipWithError("the trend does not reach the run's end");
        }
        State.counters["MB"] = static_cast<double>(After - Before) / 1e6;
    }
}
BENCHMARK(BM_LiveTrendMemory)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Stores of Hours of eight relays, made once, in batches of an hour for speed.
const std::string& StoreOf(int64_t Hours, benchmark::State& State) {
    static const testkit::TScratchFolder Folder;
    static std::map<int64_t, std::string> Paths;
    std::string& Path = Paths[Hours];
    if (!Path.empty()) {
        return Path;
    }
    Path = Folder / ("Run " + std::to_string(Hours) + " h.sqlite");
    std::string Fault;
    auto Store = TRunStoreWriter::Open(Path, {EightRelayPlan(), "2027-01-02T10:00:00"}, Fault);
    for (int64_t Hour = 0; Store && Fault.empty() && Hour < Hours; ++Hour) {
        TStoreBatch Batch;
        for (int64_t s = 0; s < 3600; ++s) {
            Batch.Seconds.push_back(SecondOf(Hour * 3600 + s));
        }
        if (Hour % 10 == 9) {
            Batch.Marks.push_back({"pause", static_cast<double>(Hour * 3600), "by the operator"});
        }
        Fault = Store->Write(Batch);
    }
    if (Fault.empty() && Store) {
        Fault = Store->Close();
    }
    if (!Fault.empty()) {
        State.SkipWithError(Fault.c_str());
    }
    return Path;
}

// Filling a store of range(0) hours as fast as it goes in; its size per hour.
void BM_StoreFill(benchmark::State& State) {
    const int64_t Hours = State.range(0);
    for (auto _ : State) {
        const std::string& Path = StoreOf(Hours, State);
        State.counters["MB"] = static_cast<double>(std::filesystem::file_size(Path)) / 1e6;
        State.counters["MB_per_hour"] = State.counters["MB"] / static_cast<double>(Hours);
    }
}
BENCHMARK(BM_StoreFill)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The store at Path as its trend's archive, holding all of it.
std::shared_ptr<TStoreArchive> ArchiveOf(const std::string& Path) {
    return std::make_shared<TStoreArchive>(
        Path, std::make_shared<std::atomic<int64_t>>(std::numeric_limits<int64_t>::max()));
}

// Opening a past run of range(0) hours, or going on with one after an interruption: its store
// read whole into a trend, and the memory the trend holds then, the older seconds left in the
// store (range(1) 1) or all in memory (0).
void BM_StoreOpen(benchmark::State& State) {
    const std::string& Path = StoreOf(State.range(0), State);
    for (auto _ : State) {
        const size_t Before = MemoryInUse();
        const TStoreTrend Read =
            ReadStoreTrend(Path, false, State.range(1) != 0 ? ArchiveOf(Path) : nullptr);
        const size_t After = MemoryInUse();
        if (!Read.Fault.empty() || Read.Seconds != State.range(0) * 3600) {
            State.SkipWithError(("the store does not read whole: " + Read.Fault).c_str());
        }
        State.counters["MB"] = static_cast<double>(After - Before) / 1e6;
    }
}
BENCHMARK(BM_StoreOpen)
    ->ArgNames({"hours", "archive"})
    ->ArgsProduct({{1, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A past run of range(0) hours, its older seconds left in its store, made once.
const TStoreTrend& PastRun(benchmark::State& State) {
    static std::map<int64_t, std::unique_ptr<TStoreTrend>> Runs;
    std::unique_ptr<TStoreTrend>& Run = Runs[State.range(0)];
    if (!Run) {
        const std::string& Path = StoreOf(State.range(0), State);
        Run = std::make_unique<TStoreTrend>(ReadStoreTrend(Path, false, ArchiveOf(Path)));
    }
    if (Run->Data.LaneCount() != kRelayCount) {
        State.SkipWithError("the store does not read");
    }
    return *Run;
}

// The run drawn at full-HD size in View, or in turn in each of Views.
void Redraw(benchmark::State& State, const std::vector<TTrendView>& Views) {
    const TStoreTrend& Run = PastRun(State);
    QImage Image(1920, 1000, QImage::Format_RGB32);
    size_t Next = 0;
    for (auto _ : State) {
        DrawTrend(Image, Run.Data, Views[Next], 0xFF);
        Next = (Next + 1) % Views.size();
        benchmark::DoNotOptimize(Image.constBits());
    }
}

void BM_StoreRedrawWholeRun(benchmark::State& State) {
    Redraw(State, {WholeRunView(PastRun(State).Data.EndSecs())});
}
BENCHMARK(BM_StoreRedrawWholeRun)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The run's first hour or its second in turn, a second and more a column: from a 100-hour
// run on, seconds read from the store afresh at each redraw.
void BM_StoreRedrawFirstHour(benchmark::State& State) {
    Redraw(State, {TTrendView{0, 3600}, TTrendView{3600, 3600}});
}
BENCHMARK(BM_StoreRedrawFirstHour)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quillon
