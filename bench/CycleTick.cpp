// One cycle tick of a run with eight relays on the simulated bench, in the real window: the
// scan, the clocks, the relay word, the voltage comparison and the repaint request. The
// redraw itself is left out (no event loop runs); DiagramRedraw measures it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "app/MainForm.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/Sleeper.h"
#include "platform/linux/JsonRegistryStore.h"
#include "tests/common/ManualTimers.h"

namespace quillon {
namespace {

// A counter the benchmark moves by one timer period per tick.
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

void CycleTick(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "quillon-tick-XXXXXX").string();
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
    {
        // Eight relays, and an overall time the benchmark never reaches.
        const std::unique_ptr<TRegistryKey> key = registry.OpenKey(true);
        key->WriteInteger("CountdownTotalSecs", 1'000'000'000);
        key->Close();
    }
    {
        TMainForm form(TMainFormServices{bench,
                                         "",
                                         counter,
                                         clock,
                                         registry,
                                         feedback,
                                         {{"GENERAL", "PSMAX", "8"}},
                                         folder,
                                         QLocale(QLocale::English, QLocale::UnitedStates),
                                         timers.Factory()});
        while (timers.CorrectDragTime().Enabled()) {
            timers.CorrectDragTime().Fire();
        }
        form.Controls().GoButton->click();
        if (!timers.TestTime().Enabled()) {
            state.SkipWithError("the run did not start");
        }
        for (auto _ : state) {
            counter.Now += 15'000'000;
            timers.TestTime().Fire();
        }
        if (timers.RecoverTime().Enabled()) {
            state.SkipWithError("the run halted on a fault");
        }
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(CycleTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
