#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "app/MainForm.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/Sleeper.h"
#include "platform/linux/JsonRegistryStore.h"
#include "tests/common/ManualTimers.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {

// A counter the benchmark moves by hand, in nanoseconds.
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
    TChoice Choose(const std::string&, const std::string&, const std::string&) override {
        return chSecond;
    }
    void WithdrawQuestion() override {}
};

// The real window on the simulated bench, with its settings file and logs in a temporary
// folder of its own; the benchmark steps the counter and fires the timers.
struct TBenchRig {
    // The window goes before the folder holding its files.
    ~TBenchRig() { Form.reset(); }

    // Stored settings the window starts from.
    void Store(std::initializer_list<std::pair<const char*, int32_t>> values) {
        const std::unique_ptr<TRegistryKey> key = Registry.OpenKey(true);
        for (const auto& [name, value] : values) {
            key->WriteInteger(name, value);
        }
        key->Close();
    }

    // Opens the window with psmax relays and clicks Start once the plan has settled; false
    // when the run did not start.
    bool StartRun(const std::string& psmax, TCsvFileOpener openCsvFile = CreateCsvFile,
                  std::vector<TRunWatch*> watches = {}) {
        TMainFormServices services{Bench,
                                   "",
                                   Counter,
                                   Clock,
                                   Registry,
                                   Feedback,
                                   {{"GENERAL", "PSMAX", psmax}},
                                   Folder,
                                   Folder + "/run-journal.json",
                                   QLocale(QLocale::English, QLocale::UnitedStates),
                                   Timers.Factory(),
                                   std::move(openCsvFile)};
        services.Watches = std::move(watches);
        Form = std::make_unique<TMainForm>(std::move(services));
        while (Timers.CorrectDragTime().Enabled()) {
            Timers.CorrectDragTime().Fire();
        }
        Form->Controls().GoButton->click();
        return Timers.TestTime().Enabled();
    }

    // One tick a timer period after the last.
    void Tick() {
        Counter.Now += 15'000'000;
        Timers.TestTime().Fire();
    }

    // A fault hands the run to the relay recovery, which nobody fires here.
    bool Halted() const { return Timers.RecoverTime().Enabled(); }

    // Waits until the run's files hold every row posted so far, at most Wait; false when they
    // did not.
    bool WaitWritten(std::chrono::milliseconds Wait) { return Form->Session_.WaitWritten(Wait); }

    testkit::TScratchFolder Scratch;
    const std::string Folder = Scratch.Path();
    TSteppedCounter Counter;
    TThreadSleeper Sleeper;  // the bench's calls are not slowed: it never waits
    TSimulatedBench Bench{TSimulatorSettings{}, Counter, Sleeper};
    TSystemClock Clock;
    TJsonRegistryStore Registry{Folder + "/settings.json"};
    TSilentFeedback Feedback;
    TManualTimers Timers;
    std::unique_ptr<TMainForm> Form;
};

}  // namespace quillon
