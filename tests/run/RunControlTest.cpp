/*
 * Drives run control through its buttons and timer handlers and checks the relay word, the
 * window's state and the recorded events. All tests but the last use a rig with a scripted device
 * library and a counter that moves only when told. Two timers are played by hand: TestTimeTimer
 * advances the run, and RecoverTimeTimer opens closed relays one at a time after a halt or an end.
 * The last test swaps in the simulator library and the real clock, with a loop in place of the
 * message loop.
 */
#include "run/RunControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "hardware/Detection.h"
#include "hardware/SharedDeviceLibrary.h"
#include "tests/common/FakeDeviceLibrary.h"
#include "tests/common/FakeServices.h"
#include "tests/common/KeptRecord.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SettledPlan.h"
#include "tests/common/TestLibraries.h"

namespace quillon {
namespace {

// Records what run control shows and switches, with nothing drawn.
class TFakeRunWindow final : public TRunWindow {
  public:
    // The two timer flags only store what run control asks for. No timer fires here, so a test
    // must call the handler itself and can read from the flag whether the timer is meant to be on.
    bool TestTimeEnabled() const override { return TestTime; }
    void SetTestTimeEnabled(bool enabled) override { TestTime = enabled; }
    bool RecoverTimeEnabled() const override { return RecoverTime; }
    void SetRecoverTimeEnabled(bool enabled) override { RecoverTime = enabled; }
    bool Dragging() const override { return DraggingEdge; }
    const std::string& ProcessReport() const override { return Report; }
    void SetProcessReport(const std::string& text) override { Report = text; }
    void SetUSBReport(const std::string& text) override { USBReport = text; }
    void SetCompletedText(const std::string& text) override { Completed = text; }
    void SetGoButtonPauses(bool pauses) override { GoPauses = pauses; }
    void SetPlanControlsEnabled(bool enabled) override { PlanControls = enabled; }
    void SetResetResumeEnabled(bool enabled) override { ResetResume = enabled; }
    void ShowDonePanel(bool shown) override { DonePanel = shown; }
    void ResetCursor() override {}
    void SetProgressMax(int max) override { ProgressMax = max; }
    void SetProgressPosition(int position) override { Progress = position; }
    void UpdateDoneTimes() override { ++DoneTimeRefreshes; }
    void UpdateCountdown() override {}
    void RequestDiagramRepaint() override { ++Repaints; }
    void WriteLogRow() override { ++LogRows; }
    void ShowLogReport() override {}

    bool TestTime = false;
    bool RecoverTime = false;
    bool DraggingEdge = false;
    std::string Report;
    std::string USBReport;
    std::string Completed;
    bool GoPauses = false;
    bool PlanControls = true;
    bool ResetResume = false;
    bool DonePanel = false;
    int ProgressMax = 0;
    int Progress = 0;
    int DoneTimeRefreshes = 0;
    int Repaints = 0;
    int LogRows = 0;
};

// Run control on its own: a plan, both boards on the scripted library, the fake window.
struct TRunRig {
    TRunRig() {
        Devices.AddDevice(0, 0x8010);
        Devices.AddDevice(1, 0x8040);
        // The divider is 10 to 1, so a test that wants 4.5 V on a relay sets its scan value to
        // 0.45.
        Devices.Scan.fill(0.5);  // 5 V after the divider
        // A power of two keeps the arithmetic exact: 1/64 s is 262144 counts, and 1/2^24 has no
        // rounding error as a float. TickPeriod and HalfSecondTicks below are worked out from the
        // same rate, so all three must be changed together.
        Counter.Hz = int64_t{1} << 24;
        Bench.RelayDevice = 0;
        Bench.ADDevice = 1;
        Plan.PSCount = 2;
    }

    void Tick() {
        Counter.AdvanceSeconds(1.0 / 64);
        Control.TestTimeTimer();
    }
    void TickFor(double secs) {
        // Steps of 1/64 add up without rounding. A time between two ticks is rounded up: 1.6 s
        // takes 103 ticks, 1.609375 s, and 2 s takes exactly 128.
        for (double done = 0; done < secs; done += 1.0 / 64) {
            Tick();
        }
    }

    // Members are built in this order and Control is given the others, so it must stay last. Tests
    // change the plan after construction and Control goes by the change, so it works on these very
    // objects. The recorder's lambda holds this, so a rig must not be copied or moved.
    TTestPlan Plan = SettledPlan();
    TBenchState Bench;
    TRunState Run;
    TFakeDeviceLibrary Devices;
    TFakeCounter Counter;
    TFakeFeedback Feedback;
    TFakeRunWindow Window;
    TFakeClock Clock;
    TKeptRecord Record;
    TRunRecorder Recorder{
        TRunRecorderContext{Clock, Counter, Run, [this] { return Window.TestTime; }, Record}};
    float TickPeriod = 1.0f / (1 << 24);
    int64_t HalfSecondTicks = (int64_t{1} << 24) / 2;
    TRunControl Control{TRunContext{Plan, Bench, Run, Devices, Counter, Feedback, Window, Recorder,
                                    TickPeriod, HalfSecondTicks}};
};

TEST(RunControl, StartIsRefusedWithABeepUnlessEverythingIsReady) {
    const struct {
        const char* why;
        void (*arrange)(TRunRig&);
    } cases[] = {
        {"dragging", [](TRunRig& t) { t.Window.DraggingEdge = true; }},
        {"invalid plan", [](TRunRig& t) { t.Plan.Plan[0].On = 1; }},
        {"no A/D board", [](TRunRig& t) { t.Bench.ADDevice = kNoDevice; }},
    };
    for (const auto& c : cases) {
        TRunRig t;
        c.arrange(t);
        t.Control.GoButtonClick();
        EXPECT_EQ(t.Feedback.Beeps, 1) << c.why;
        EXPECT_FALSE(t.Window.TestTime) << c.why;
        EXPECT_EQ(t.Devices.CallCount(dcSetConfig), 0u) << c.why;
    }
}

TEST(RunControl, AFaultHaltsOpensTheRelaysOneByOneThenOffersResetAndResume) {
    TRunRig t;
    t.Control.GoButtonClick();
    ASSERT_TRUE(t.Window.TestTime);
    EXPECT_TRUE(t.Window.GoPauses);
    EXPECT_FALSE(t.Window.PlanControls);
    EXPECT_EQ(t.Window.ProgressMax, 3600);
    t.TickFor(1.6);  // PS1 closes, PS2 at second 1, and both settle
    ASSERT_EQ(t.Bench.RelayOut, 0xFC);
    t.Devices.Scan[1] = 0.45;  // PS2 reads 4.5 V
    t.Tick();
    EXPECT_TRUE(t.Run.Halted);
    EXPECT_EQ(t.Window.Report,
              "PS2, expected 5V, got 4.5V. Click Reset or Resume to clear this fault.\r\n"
              "(Resetting relays first...)");
    ASSERT_TRUE(t.Window.RecoverTime);
    // TestTime stays enabled through a halt, so the handler can still be called and must itself
    // leave the A/D alone; an unchanged count of scans shows that it does.
    const size_t scans = t.Devices.CallCount(dcGetScanV);
    t.Tick();
    EXPECT_EQ(t.Devices.CallCount(dcGetScanV), scans) << "no tick while the relays are opened";

    t.Control.RecoverTimeTimer();
    // 0xFC has bits 0 and 1 clear. Each call opens the highest closed relay by setting its bit:
    // 0xFC to 0xFE, then to 0xFF. Reset and Resume are offered only once the last relay is open.
    EXPECT_EQ(t.Bench.RelayOut, 0xFE) << "PS2 opens first";
    EXPECT_FALSE(t.Window.ResetResume);
    t.Control.RecoverTimeTimer();
    EXPECT_EQ(t.Bench.RelayOut, 0xFF);
    EXPECT_FALSE(t.Window.RecoverTime);
    EXPECT_TRUE(t.Window.ResetResume);
    EXPECT_EQ(t.Window.Report,
              "PS2, expected 5V, got 4.5V. Click Reset or Resume to clear this fault.");

    t.Control.ResumeButtonClick();
    EXPECT_FALSE(t.Run.Halted);
    EXPECT_FALSE(t.Window.ResetResume);
    EXPECT_EQ(t.Window.Report, "");
    EXPECT_TRUE(t.Window.TestTime);
}

TEST(RunControl, EndWithARelayClosedWaitsForTheRecoveryThenRestoresTheWindow) {
    TRunRig t;
    t.Control.GoButtonClick();
    t.Tick();
    ASSERT_EQ(t.Bench.RelayOut, 0xFE);
    t.Control.StopButtonClick();
    EXPECT_EQ(t.Window.Report, "Stopping...");
    EXPECT_TRUE(t.Window.TestTime) << "the run lasts until every relay is open";
    EXPECT_EQ(t.Run.PendingAction, paEnd);
    // One relay is closed, so this single step both opens it and carries out the end that was
    // pending.
    t.Control.RecoverTimeTimer();
    EXPECT_EQ(t.Bench.RelayOut, 0xFF);
    EXPECT_FALSE(t.Window.TestTime);
    EXPECT_FALSE(t.Window.RecoverTime);
    EXPECT_FALSE(t.Window.GoPauses);
    EXPECT_TRUE(t.Window.PlanControls);
    EXPECT_FALSE(t.Window.DonePanel);
    EXPECT_EQ(t.Window.Progress, 0);
    EXPECT_EQ(t.Window.Report, "");
    EXPECT_EQ(t.Window.Completed, "");
}

TEST(RunControl, EachRelayOutOfToleranceIsToldInARowOfItsOwn) {
    TRunRig t;
    t.Control.GoButtonClick();
    t.TickFor(1.6);
    // The scan values 0.3 and 0.52 are 3 V and 5.2 V, one below and one above the limits of 5 V +-
    // 0.1 V. Both faults show at the same tick, and each gets its own event.
    t.Devices.Scan[0] = 0.3;
    t.Devices.Scan[1] = 0.52;
    t.Tick();
    // Two steps for two relays, yet the record gets one event for them, with the word before the
    // first step and after the last.
    t.Control.RecoverTimeTimer();
    t.Control.RecoverTimeTimer();
    t.Control.ResetButtonClick();
    const std::vector<std::string> told = t.Record.Told();
    ASSERT_EQ(told.size(), 5u);
    EXPECT_EQ(told[0].substr(0, 9), "Started||");
    EXPECT_EQ(std::vector<std::string>(told.begin() + 1, told.end()),
              (std::vector<std::string>{
                  "Halted|PS1|PS1, expected 5V, got 3V, limits 4.9V to 5.1V",
                  "Halted|PS2|PS2, expected 5V, got 5.2V, limits 4.9V to 5.1V",
                  "Relays opened||Relay word 0xFC (PS1, PS2 closed) to 0xFF (all open)",
                  "Reset||Run time back to 0:00:00, the cycle starts again",
              }));
    // The fault comes at 1.625 s and is stamped in whole seconds, rounded down.
    EXPECT_EQ(t.Record.Events[1].RunSecs, 1);
    EXPECT_EQ(t.Record.Events[4].RunSecs, 1) << "stamped before the run time goes back";
}

// The overall time is up with relays closed: End clicked while they are opened does not make
// it the operator's end.
TEST(RunControl, ARunOutOfTimeEndsByTimeThoughEndIsClickedWhileTheRelaysOpen) {
    TRunRig t;
    t.Plan.CountdownTotalSecs = 2;
    t.Control.GoButtonClick();
    t.TickFor(2);
    ASSERT_EQ(t.Run.PendingAction, paEnd);
    t.Control.StopButtonClick();
    t.Control.RecoverTimeTimer();
    t.Control.RecoverTimeTimer();
    ASSERT_FALSE(t.Window.TestTime);
    const std::vector<std::string> told = t.Record.Told();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[1], "Relays opened||Relay word 0xFC (PS1, PS2 closed) to 0xFF (all open)");
    EXPECT_EQ(told[2], "Ended by time||Overall time 0:00:02, 0 log rows");
    EXPECT_EQ(t.Record.Events[2].RunSecs, 2);

    // A second run on the same rig, ended by the operator after one tick: the cause kept from the
    // first run must not carry over.
    t.Control.GoButtonClick();
    t.Tick();
    t.Control.StopButtonClick();
    t.Control.RecoverTimeTimer();
    EXPECT_EQ(t.Record.Told().back(), "Ended by operator||Overall time 0:00:02, 0 log rows");
}

// The simulator library behind the loader, on the real clock as the program runs it: both
// boards are found, PS1 is switched on its timetable and measured, and a 2 s run ends by
// itself; a supply out of tolerance halts the run at its first comparison instead.
TEST(RunControl, ShortRunOnTheSimulatorLibrary) {
    using namespace std::chrono_literals;
    const std::string libraryPath = testkit::TestLibrary(QUILLON_SIMBENCH_PATH);
    const std::filesystem::path before = std::filesystem::current_path();
    const struct {
        const char* volts;
        const char* report;
        const char* lastEvent;
    } cases[] = {{"5", "", "Ended by time"},
                 {"6", "PS1, expected 5V, got 6V. Click Reset or Resume to clear this fault.",
                  "Relays opened"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volts);
        // The library reads the INI file of the current folder when it is loaded.
        const testkit::TScratchFolder folder;
        testkit::WriteWholeFile(folder / "Quillon_6.ini",
                                std::string("[SIMULATOR]\nNOISE=0\nPS1=") + c.volts + "\n");
        // The current folder belongs to the whole process, so it is changed only for the load and
        // put back before the ASSERT, which leaves the test at once if the load failed.
        std::filesystem::current_path(folder.Path());
        std::string message;
        const std::unique_ptr<TSharedDeviceLibrary> library =
            TSharedDeviceLibrary::Load(libraryPath, message);
        std::filesystem::current_path(before);
        ASSERT_NE(library, nullptr) << message;
        const TDetection found = DetectDevices(*library, kAllRelaysOpen);
        EXPECT_EQ(found.DetectLabel, "Detected:\r\nRelays @ 0\r\nA/D @ 1");

        TTestPlan plan = SettledPlan();
        plan.PSCount = 1;
        plan.RepeatCycleSecs = 2;
        plan.CountdownTotalSecs = 2;
        plan.ViewCycles = 1;
        plan.ViewSpanSecs = plan.TargetSpanSecs();
        // PS1 is closed for the first second of the one 2 s cycle. It is thus open again when the
        // time is up, and the run ends without a recovery.
        plan.Plan[0].Off = 1;
        ASSERT_EQ(plan.PlanState(), psValid);
        TBenchState bench{found.RelayDevice, found.ADDevice, found.RelayOut, kAllRelaysOpen};
        TRunState run;
        const TMonotonicCounter counter;
        TFakeFeedback feedback;
        TFakeRunWindow window;
        const float tickPeriod = 1.0f / static_cast<float>(counter.Frequency());
        const int64_t halfSecondTicks = counter.Frequency() / 2;
        TFakeClock clock;
        TKeptRecord record;
        TRunRecorder recorder{TRunRecorderContext{clock, counter, run,
                                                  [&window] { return window.TestTime; }, record}};
        TRunControl control{TRunContext{plan, bench, run, *library, counter, feedback, window,
                                        recorder, tickPeriod, halfSecondTicks}};

        control.GoButtonClick();
        ASSERT_TRUE(window.TestTime) << window.USBReport;
        // Holds each change of the relay word, starting from all open. Both cases give the same
        // list: at 5 V the timetable opens PS1 again, at 6 V the recovery does.
        std::vector<int32_t> words = {bench.RelayOut};
        double closedVolts = 0;
        // The message loop's part: a tick every 15 ms, and the recovery's steps.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // A halted run keeps TestTime on, so Halted must end the loop too, but only once the
        // recovery is done. The deadline keeps a run that does not end from blocking the test.
        while (((window.TestTime && !run.Halted) || window.RecoverTime) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(15ms);
            // Recovery goes first, so a halt found by a tick has its relay opened on the next
            // pass, after the word and the reading of that tick have been noted below.
            control.RecoverTimeTimer();
            control.TestTimeTimer();
            if (bench.RelayOut != words.back()) {
                words.push_back(bench.RelayOut);
            }
            // Overwritten on each pass while PS1 is closed, so the last reading before it opens
            // remains. At 5 V the run goes on for a second with the relay open, and its final
            // reading would not be the supply's.
            if (bench.RelayOut == 0xFE) {
                closedVolts = run.Readings[0];
            }
        }
        EXPECT_EQ(words, (std::vector<int32_t>{0xFF, 0xFE, 0xFF}));
        EXPECT_EQ(window.Report, c.report);
        EXPECT_EQ(window.USBReport, "");
        EXPECT_NEAR(closedVolts, std::stod(c.volts), 0.001);
        EXPECT_EQ(run.Halted, *c.report != '\0');
        EXPECT_EQ(window.TestTime, run.Halted) << "a run that is not halted ends by itself";
        ASSERT_FALSE(record.Events.empty());
        EXPECT_STREQ(EventName(record.Events.back().Kind), c.lastEvent);
        uint32_t readBack = 0;
        // Asks the library rather than RelayOut, which is the program's own copy of the word. Only
        // the low 8 bits, one for each relay, are compared.
        ASSERT_EQ(library->DIO_ReadAll(static_cast<uint32_t>(bench.RelayDevice), &readBack), 0u);
        EXPECT_EQ(readBack & 0xFF, 0xFFu) << "the relay is open on the board too";
    }
}

}  // namespace
}  // namespace quillon
