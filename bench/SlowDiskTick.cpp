// The cycle tick of a run that logs a row every 2 s cycle onto a disk whose every data flush
// takes 300 ms: the real window on the simulated bench, ticked 15 ms of counter time apart.
// Each tick is timed on its own; p99 and max say what a tick adds to the timer's 15 ms
// period while the writer's thread waits for the disk. The rows are counted once closing the
// window has written them, outside the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/MainForm.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/Sleeper.h"
#include "platform/linux/JsonRegistryStore.h"
#include "tests/common/ManualTimers.h"
#include "tests/common/SlowDisk.h"

namespace quillon {
namespace {

class TSteppedCounter final : public TPerformanceCounter {
  public:
    int64_t Frequency() const override { return 1'000'000'000; }
    int64_t Count() const override { return Now; }
    int64_t Now = 1;
};

class TSilentFeedback final : public TUserFeedback {
  public:
    void Beep() override {}
    void ShowError(const std::string&) override {}
};

void SlowDiskTick(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "quillon-slow-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    TSteppedCounter counter;
    TThreadSleeper sleeper;  // the bench's calls are not slowed: it never waits
    TSimulatedBench bench(TSimulatorSettings{}, counter, sleeper);
    TSystemClock clock;
    TJsonRegistryStore registry(folder + "/settings.json");
    TSilentFeedback feedback;
    TManualTimers timers;
    const auto disk = std::make_shared<TSlowDisk>(std::chrono::milliseconds(300));
    {
        // One relay closed 0..1 s of a 2 s cycle: a row at second 0.5 of every cycle.
        const std::unique_ptr<TRegistryKey> key = registry.OpenKey(true);
        key->WriteInteger("RepeatCycleSecs", 2);
        key->WriteInteger("CountdownTotalSecs", 1'000'000);
        key->WriteInteger("ViewCycles", 1);
        key->WriteInteger("PSCount", 1);
        key->WriteInteger("PS1.On", 0);
        key->WriteInteger("PS1.Off", 1);
        key->Close();
    }
    std::vector<double> micros;
    int rows = 0;
    {
        TMainForm form(TMainFormServices{bench,
                                         "",
                                         counter,
                                         clock,
                                         registry,
                                         feedback,
                                         {{"GENERAL", "PSMAX", "1"}},
                                         folder,
                                         QLocale(QLocale::English, QLocale::UnitedStates),
                                         timers.Factory(),
                                         TSlowDisk::Opener(disk)});
        while (timers.CorrectDragTime().Enabled()) {
            timers.CorrectDragTime().Fire();
        }
        form.Controls().GoButton->click();
        if (!timers.TestTime().Enabled()) {
            state.SkipWithError("the run did not start");
        }
        for (auto _ : state) {
            counter.Now += 15'000'000;
            const auto start = std::chrono::steady_clock::now();
            timers.TestTime().Fire();
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        if (timers.RecoverTime().Enabled()) {
            state.SkipWithError("the run halted on a fault");
        }
    }  // closing the window writes the queued rows
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".csv") {
            std::ifstream log(entry.path());
            for (std::string line; std::getline(log, line);) {
                ++rows;
            }
            --rows;  // the header
        }
    }
    std::filesystem::remove_all(folder);
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    state.counters["rows_in_file"] = rows;
}

// 1000 ticks are 15 s of run: 8 rows, 2.4 s of flushing, within the 3 s that closing the
// window waits for them.
BENCHMARK(SlowDiskTick)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(1);

}  // namespace
}  // namespace quillon

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
