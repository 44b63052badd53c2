#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "run/BenchSession.h"
#include "tests/common/CsvLines.h"
#include "tests/common/FakeDeviceLibrary.h"
#include "tests/common/FakeServices.h"
#include "tests/common/ManualTimers.h"
#include "tests/common/MemoryRegistryStore.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SessionProbe.h"
#include "tests/common/SettledPlan.h"

namespace quillon {

// Records what the session shows, with nothing drawn.
class TFakeRunWindow final : public TRunWindow {
  public:
    void SetProcessReport(const std::string& text) override { Report = text; }
    void SetUSBReport(const std::string& shown, const std::string&) override { USBReport = shown; }
    void SetCompletedText(const std::string& text) override { Completed = text; }
    void ShowDetection(const std::string& label, bool) override { Detected = label; }
    void SetGoButtonPauses(bool pauses) override { GoPauses = pauses; }
    void SetPlanControlsEnabled(bool enabled) override { PlanControls = enabled; }
    void SetResetResumeEnabled(bool enabled) override { ResetResume = enabled; }
    void ShowDonePanel(bool shown) override { DonePanel = shown; }
    void ResetCursor() override {}
    void SetProgressMax(int max) override { ProgressMax = max; }
    void SetProgressPosition(int position) override { Progress = position; }
    void UpdateDoneTimes() override {}
    void UpdateCountdown() override {}
    void RequestDiagramRepaint() override {}

    std::string Report;
    std::string USBReport;
    std::string Completed;
    std::string Detected;
    bool GoPauses = false;
    bool PlanControls = true;
    bool ResetResume = false;
    bool DonePanel = false;
    int ProgressMax = 0;
    int Progress = 0;
};

// The calls a session hands over to its own thread, kept until the test runs them.
class TSoonCalls {
  public:
    void Post(std::function<void()> call) {
        const std::lock_guard guard(Lock_);
        Calls_.push_back(std::move(call));
    }
    void RunAll() {
        std::vector<std::function<void()>> calls;
        {
            const std::lock_guard guard(Lock_);
            calls.swap(Calls_);
        }
        for (const auto& call : calls) {
            call();
        }
    }

  private:
    std::mutex Lock_;
    std::vector<std::function<void()>> Calls_;
};

// A session without any window on a device library (the scripted fake unless a test gives
// another), a counter whose ticks are exact binary fractions, and its files in a folder of
// its own. Timers fire when the test says so.
class BenchSessionTest : public testing::Test {
  protected:
    BenchSessionTest() {
        Counter.Hz = int64_t{1} << 24;
        Devices.AddDevice(0, 0x8010);
        Devices.AddDevice(1, 0x8040);
        Devices.Scan.fill(0.5);  // 5 V after the divider
    }
    ~BenchSessionTest() override {
        if (Session) {
            Session->Close("The test ended");
        }
    }

    // A session on devices, both boards detected, with the plan arranged.
    void Make(const std::function<void(TTestPlan&)>& arrange = {},
              TDeviceLibrary* devices = nullptr, const TPerformanceCounter* counter = nullptr) {
        Session = std::make_unique<TBenchSession>(
            TBenchSessionServices{
                devices != nullptr ? *devices : Devices, counter != nullptr ? *counter : Counter,
                Clock, Registry, Timers.Factory(), Folder.Path(), JournalPath,
                [](const TLocalTime& time) {
                    return std::to_string(time.Month) + "/" + std::to_string(time.Day) + "/" +
                           std::to_string(time.Year);
                },
                [this](std::function<void()> call) { Soon.Post(call); }, Open},
            Window);
        TTestPlan& plan = P().Plan();
        plan = SettledPlan();
        plan.PSCount = 2;
        if (arrange) {
            arrange(plan);
            plan.ViewSpanSecs = plan.TargetSpanSecs();
        }
        Session->Redetect();
    }
    TBenchSessionProbe P() const { return TBenchSessionProbe(*Session); }
    void Tick(double secs = 1.0 / 64) {
        Counter.AdvanceSeconds(secs);
        Timers.TestTime().Fire();
    }
    void TickFor(double secs) {
        for (double done = 0; done < secs; done += 1.0 / 64) {
            Tick();
        }
    }
    void Recover() { Timers.RecoverTime().Fire(); }
    void RecoverAll() {
        for (int k = 0; k < 20 && Session->Recovering(); ++k) {
            Recover();
        }
    }
    // The rows of a file of the day after every row posted so far went in, each split into
    // its fields.
    std::vector<std::vector<std::string>> Rows(const std::string& base) const {
        EXPECT_TRUE(Session->WaitWritten(std::chrono::seconds(10)));
        const std::vector<std::string> lines = testkit::Lines(Folder / (base + " 2024.03.14.csv"));
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 1; i < lines.size(); ++i) {
            rows.push_back(testkit::SplitCsv(lines[i]));
        }
        return rows;
    }
    // The events so far as "Event|Relay|Detail".
    std::vector<std::string> Told() const {
        std::vector<std::string> told;
        for (const std::vector<std::string>& row : Rows("Events")) {
            told.push_back(row.at(4) + "|" + row.at(5) + "|" + row.at(6));
        }
        return told;
    }

    TFakeDeviceLibrary Devices;
    TFakeCounter Counter;
    TFakeClock Clock;
    TMemoryRegistryStore Registry;
    TManualTimers Timers;
    testkit::TScratchFolder Folder;
    const std::string JournalPath = Folder / "run-journal.json";
    TFakeRunWindow Window;
    TSoonCalls Soon;
    TCsvFileOpener Open = CreateCsvFile;  // how the files are created
    std::unique_ptr<TBenchSession> Session;
};

}  // namespace quillon
