#include "run/BenchSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "hardware/SharedDeviceLibrary.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/Exceptions.h"
#include "run/NoRunWindow.h"
#include "run/files/EventLog.h"
#include "run/record/RunJournal.h"
#include "run/record/RunReport.h"
#include "tests/common/CsvLines.h"
#include "tests/common/FakeDeviceLibrary.h"
#include "tests/common/FakeServices.h"
#include "tests/common/ManualTimers.h"
#include "tests/common/MemoryRegistryStore.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SessionProbe.h"
#include "tests/common/SettledPlan.h"
#include "tests/common/SlowDisk.h"
#include "tests/common/SystemCodes.h"
#include "tests/common/TestLibraries.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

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
        EXPECT_TRUE(Session->WaitWritten(10s));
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

TEST_F(BenchSessionTest, StartIsRefusedUnlessThePlanIsValidAndBothBoardsAreThere) {
    const struct {
        const char* why;
        void (*arrange)(TTestPlan&, TFakeDeviceLibrary&);
    } cases[] = {
        {"invalid plan", [](TTestPlan& plan, TFakeDeviceLibrary&) { plan.Plan[0].On = 1; }},
        {"view span settling", [](TTestPlan& plan, TFakeDeviceLibrary&) { plan.ViewCycles = 3; }},
        {"no A/D board",
         [](TTestPlan&, TFakeDeviceLibrary& devices) {
             devices.FailCall(dcGetDevices, devices.CallCount(dcGetDevices) + 1, 1);
         }},
    };
    for (const auto& c : cases) {
        TFakeDeviceLibrary devices;
        devices.AddDevice(0, 0x8010);
        devices.AddDevice(1, 0x8040);
        Make({}, &devices);
        c.arrange(P().Plan(), devices);
        Session->Redetect();
        EXPECT_FALSE(Session->CanStart()) << c.why;
        EXPECT_FALSE(Session->Start()) << c.why;
        EXPECT_FALSE(Session->Running()) << c.why;
        EXPECT_EQ(devices.CallCount(dcSetConfig), 0u) << c.why;
        Session->Close("The test ended");
        Session.reset();
    }
}

TEST_F(BenchSessionTest, AFaultHaltsOpensTheRelaysOneByOneThenOffersResetAndResume) {
    Make();
    ASSERT_TRUE(Session->Start());
    ASSERT_TRUE(Session->Running());
    EXPECT_TRUE(Window.GoPauses);
    EXPECT_FALSE(Window.PlanControls);
    EXPECT_EQ(Window.ProgressMax, 3600);
    TickFor(1.6);  // PS1 closes, PS2 at second 1, and both settle
    ASSERT_EQ(Session->Bench().RelayOut, 0xFC);
    Devices.Scan[1] = 0.45;  // PS2 reads 4.5 V
    Tick();
    EXPECT_TRUE(Session->Halted());
    const std::string fault =
        "PS2, expected 5V, got 4.5V. Click Reset or Resume to clear this fault.";
    EXPECT_EQ(Window.Report, fault + "\r\n(Resetting relays first...)");
    EXPECT_EQ(Session->Texts().ProcessReport(), Window.Report);
    ASSERT_TRUE(Session->Recovering());
    const size_t scans = Devices.CallCount(dcGetScanV);
    Tick();
    EXPECT_EQ(Devices.CallCount(dcGetScanV), scans) << "no tick while the relays are opened";

    Recover();
    EXPECT_EQ(Session->Bench().RelayOut, 0xFE) << "PS2 opens first";
    EXPECT_FALSE(Window.ResetResume);
    Recover();
    EXPECT_EQ(Session->Bench().RelayOut, 0xFF);
    EXPECT_FALSE(Session->Recovering());
    EXPECT_TRUE(Window.ResetResume);
    EXPECT_EQ(Window.Report, fault);

    Session->Resume();
    EXPECT_FALSE(Session->Halted());
    EXPECT_FALSE(Window.ResetResume);
    EXPECT_EQ(Window.Report, "");
    EXPECT_TRUE(Session->Running());
}

TEST_F(BenchSessionTest, EndWithARelayClosedWaitsForTheRecoveryThenRestoresTheDisplay) {
    Make();
    Session->Start();
    Tick();
    ASSERT_EQ(Session->Bench().RelayOut, 0xFE);
    Session->End();
    EXPECT_EQ(Window.Report, "Stopping...");
    EXPECT_TRUE(Session->Running()) << "the run lasts until every relay is open";
    EXPECT_EQ(Session->Run().PendingAction, paEnd);
    Recover();
    EXPECT_EQ(Session->Bench().RelayOut, 0xFF);
    EXPECT_FALSE(Session->Running());
    EXPECT_FALSE(Session->Recovering());
    EXPECT_FALSE(Window.GoPauses);
    EXPECT_TRUE(Window.PlanControls);
    EXPECT_FALSE(Window.DonePanel);
    EXPECT_EQ(Window.Progress, 0);
    EXPECT_EQ(Window.Report, "");
    EXPECT_EQ(Window.Completed, "");
}

// The overall time is up with relays closed: End clicked while they are opened does not make
// it the operator's end.
TEST_F(BenchSessionTest, ARunOutOfTimeEndsByTimeThoughEndIsClickedWhileTheRelaysOpen) {
    Make([](TTestPlan& plan) { plan.CountdownTotalSecs = 2; });
    Session->Start();
    TickFor(2);
    ASSERT_EQ(Session->Run().PendingAction, paEnd);
    Session->End();
    RecoverAll();
    ASSERT_FALSE(Session->Running());
    Session->Start();
    Tick();
    Session->End();
    RecoverAll();
    const std::vector<std::string> told = Told();
    ASSERT_EQ(told.size(), 6u);
    EXPECT_EQ(told[1], "Relays opened||Relay word 0xFC (PS1, PS2 closed) to 0xFF (all open)");
    EXPECT_EQ(told[2], "Ended by time||Overall time 0:00:02, 0 log rows");
    EXPECT_EQ(told[5], "Ended by operator||Overall time 0:00:02, 0 log rows");
}

// A run from tick to disk on the built-in simulated bench: started, halted by a supply out of
// tolerance with each relay told in a row of its own, reset, paused, resumed and ended by time;
// the log and the events file hold the rows of that story.
TEST_F(BenchSessionTest, ARunOnTheSimulatedBenchLeavesItsRowsInTheLogAndEventsFiles) {
    TSimulatorSettings quiet;
    quiet.NoiseV = 0;
    TFakeSleeper sleeper(Counter);
    TSimulatedBench bench(quiet, Counter, sleeper);
    Make(
        [](TTestPlan& plan) {
            plan.RepeatCycleSecs = 20;
            plan.CountdownTotalSecs = 60;
            plan.CustomerStr = "Bench 4";
        },
        &bench);
    ASSERT_TRUE(Session->Start());
    TickFor(1.75);  // PS1 and PS2 closed and settled
    bench.SetSupplyV(0, 3);
    bench.SetSupplyV(1, 4.5);
    Tick();
    ASSERT_TRUE(Session->Halted());
    RecoverAll();
    bench.SetSupplyV(0, 5);
    bench.SetSupplyV(1, 5);
    Session->Reset();
    TickFor(25);  // a cycle done, 5 s into the next: both relays closed
    Session->Pause();
    RecoverAll();
    Session->Resume();
    for (int k = 0; k < 100000 && Session->Running(); ++k) {
        Tick();
        RecoverAll();
    }
    ASSERT_FALSE(Session->Running());

    const char* const word = "Relay word 0xFC (PS1, PS2 closed) to 0xFF (all open)";
    const std::vector<std::string> told = Told();
    ASSERT_EQ(told.size(), 10u);
    EXPECT_EQ(told[0],
              "Started||Cycle 0:00:20, overall 0:01:00, 2 relays, customer \"Bench 4\", "
              "reference \"\"");
    EXPECT_EQ(std::vector<std::string>(told.begin() + 1, told.end()),
              (std::vector<std::string>{
                  "Halted|PS1|PS1, expected 5V, got 3V, limits 4.9V to 5.1V",
                  "Halted|PS2|PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V",
                  "Relays opened||" + std::string(word),
                  "Reset||Run time back to 0:00:00, the cycle starts again",
                  "Paused||",
                  "Relays opened||" + std::string(word),
                  "Resumed||Run time kept, the cycle starts again",
                  "Relays opened||" + std::string(word),
                  "Ended by time||Overall time 0:01:00, 3 log rows",
              }));
    const std::vector<std::vector<std::string>> events = Rows("Events");
    EXPECT_EQ(events[1].at(2), "0:00:01");
    EXPECT_EQ(events[4].at(2), "0:00:01") << "the reset stamped before the run time goes back";
    // A row where each logged cycle's log point falls in run time: the halt and the pause
    // carry the time still due over to the run going on. Closed relays at 5 V.
    const std::vector<std::vector<std::string>> rows = Rows("Log");
    ASSERT_EQ(rows.size(), 3u);
    const char* const left[] = {"0:00:54", "0:00:32", "0:00:07"};
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(rows[r].size(), 22u);
        EXPECT_EQ(rows[r][0], "3/14/2024");
        EXPECT_EQ(rows[r][2], "Bench 4");
        EXPECT_EQ(std::vector<std::string>(rows[r].begin() + 4, rows[r].begin() + 8),
                  (std::vector<std::string>{"5", "5", "5", "5"}));
        EXPECT_EQ(rows[r][20], "0:01:00");
        EXPECT_EQ(rows[r][21], left[r]);
    }
}

// The report of a run halted once, resumed and ended by its time: its relays' statistics are
// those of the statistics file, its events those of the events file, and its files' hashes
// hold until a byte of the log changes.
TEST_F(BenchSessionTest, TheReportOfARunAgreesWithItsStatsAndEventsFiles) {
    Make([](TTestPlan& plan) {
        plan.RepeatCycleSecs = 20;
        plan.CountdownTotalSecs = 60;
    });
    ASSERT_TRUE(Session->Start());
    std::array<int64_t, 2> switches{};
    int32_t word = Session->Bench().RelayOut;
    const auto follow = [&] {
        for (int i = 0; i < 2; ++i) {
            switches[i] += ((word ^ Session->Bench().RelayOut) >> i) & 1;
        }
        word = Session->Bench().RelayOut;
    };
    for (int k = 0; k < 112; ++k) {  // 1.75 s: both relays closed and settled
        Tick();
        follow();
    }
    Devices.Scan[1] = 0.45;  // PS2 reads 4.5 V
    Tick();
    ASSERT_TRUE(Session->Halted());
    while (Session->Recovering()) {
        Recover();
        follow();
    }
    Devices.Scan[1] = 0.502;
    Session->Resume();
    for (int k = 0; k < 100000 && Session->Running(); ++k) {
        Tick();
        RecoverAll();
        follow();
    }
    ASSERT_FALSE(Session->Running());
    ASSERT_TRUE(Session->WaitWritten(10s));
    Soon.RunAll();

    std::string reportPath;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path())) {
        if (entry.path().extension() == ".json" &&
            entry.path().filename().string().rfind("Report ", 0) == 0) {
            reportPath = entry.path().string();
        }
    }
    ASSERT_NE(reportPath, "");
    std::string error;
    const std::optional<TJson> report = TJson::Parse(testkit::ReadWholeFile(reportPath), error);
    ASSERT_TRUE(report) << error;
    EXPECT_EQ(report->Find("HowEnded")->AsString(), "Ended by its overall time");
    EXPECT_EQ(report->Find("Cycles")->AsNumber(), Session->Run().CyclesDone);

    // Every log interval's readings, summed over the statistics file's rows; the last row's
    // interval ends before the run does.
    const std::vector<std::vector<std::string>> stats = Rows("Stats");
    ASSERT_EQ(stats.size(), Rows("Log").size());
    const std::vector<TJson>& relays = report->Find("Relays")->Items();
    ASSERT_EQ(relays.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        int64_t counted = 0;
        double lowest = 99;
        for (const std::vector<std::string>& row : stats) {
            ASSERT_EQ(row.size(), 35u);
            counted += std::stoll(row[6 + 4 * i]);
            lowest = std::min(lowest, std::stod(row[3 + 4 * i]));
        }
        const TJson& relay = relays[i];
        EXPECT_GT(counted, 0);
        EXPECT_GE(relay.Find("Readings")->AsNumber(), static_cast<double>(counted));
        EXPECT_NEAR(relay.Find("Min")->AsNumber(), lowest, 0.0005);
        EXPECT_EQ(relay.Find("Switches")->AsNumber(), static_cast<double>(switches[i]));
    }
    EXPECT_NEAR(relays[1].Find("Min")->AsNumber(), 4.5, 1e-9) << "the halting reading";
    EXPECT_NEAR(relays[1].Find("LowMargin")->AsNumber(), -0.4, 1e-9);
    EXPECT_NEAR(relays[1].Find("HighMargin")->AsNumber(), 0.08, 1e-9);

    // The events between the start and the end, as the events file has them; the report's
    // own row comes after it.
    const std::vector<std::string> told = Told();
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.back(), "Report written||" + reportPath);
    std::vector<std::string> between(told.begin() + 1, told.end() - 2);
    std::vector<std::string> reported;
    for (const TJson& event : report->Find("Events")->Items()) {
        reported.push_back(event.Find("Event")->AsString() + "|" + event.Find("Relay")->AsString() +
                           "|" + event.Find("Detail")->AsString());
    }
    EXPECT_EQ(reported, between);
    EXPECT_EQ(reported.at(0), "Halted|PS2|PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V");

    std::vector<std::string> names;
    for (const TJson& file : report->Find("Files")->Items()) {
        names.push_back(file.Find("Kind")->AsString() + ": " + file.Find("Name")->AsString());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Log: Log 2024.03.14.csv", "Events: Events 2024.03.14.csv",
                                        "Stats: Stats 2024.03.14.csv"}));
    EXPECT_TRUE(CheckReport(reportPath).Unchanged) << "the report's row added to the events";
    const std::string log = Folder / "Log 2024.03.14.csv";
    std::string text = testkit::ReadWholeFile(log);
    text[text.size() / 2] ^= 1;
    testkit::WriteWholeFile(log, text);
    const TReportCheck check = CheckReport(reportPath);
    EXPECT_FALSE(check.Unchanged);
    EXPECT_EQ(check.Lines.at(0), "Log 2024.03.14.csv: CHANGED");
}

// The simulator library behind the loader, on the real clock as the program runs it: both
// boards are found, PS1 is switched on its timetable and measured, and a 2 s run ends by
// itself; a supply out of tolerance halts the run at its first comparison instead.
TEST_F(BenchSessionTest, ShortRunOnTheSimulatorLibrary) {
    const std::string libraryPath = testkit::TestLibrary(QUILLON_SIMBENCH_PATH);
    const std::filesystem::path before = std::filesystem::current_path();
    const struct {
        const char* volts;
        const char* report;
        const char* lastEvent;
    } cases[] = {{"5", "", "Ended by time"},
                 {"6", "PS1, expected 5V, got 6V. Click Reset or Resume to clear this fault.",
                  "Relays opened"}};
    const TMonotonicCounter counter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volts);
        // The library reads the INI file of the current folder when it is loaded.
        const testkit::TScratchFolder folder;
        testkit::WriteWholeFile(folder / "Quillon_6.ini",
                                std::string("[SIMULATOR]\nNOISE=0\nPS1=") + c.volts + "\n");
        std::filesystem::current_path(folder.Path());
        std::string message;
        const std::unique_ptr<TSharedDeviceLibrary> library =
            TSharedDeviceLibrary::Load(libraryPath, message);
        std::filesystem::current_path(before);
        ASSERT_NE(library, nullptr) << message;
        Make(
            [](TTestPlan& plan) {
                plan.PSCount = 1;
                plan.RepeatCycleSecs = 2;
                plan.CountdownTotalSecs = 2;
                plan.ViewCycles = 1;
                plan.Plan[0].Off = 1;
            },
            library.get(), &counter);
        EXPECT_EQ(Window.Detected, "Detected:\r\nRelays @ 0\r\nA/D @ 1");
        ASSERT_TRUE(Session->Start());
        ASSERT_TRUE(Session->Running()) << Window.USBReport;
        std::vector<int32_t> words = {Session->Bench().RelayOut};
        double closedVolts = 0;
        // The message loop's part: a tick every 15 ms, and the recovery's steps.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (((Session->Running() && !Session->Halted()) || Session->Recovering()) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(15ms);
            Recover();
            Timers.TestTime().Fire();
            if (Session->Bench().RelayOut != words.back()) {
                words.push_back(Session->Bench().RelayOut);
            }
            if (Session->Bench().RelayOut == 0xFE) {
                closedVolts = Session->Run().Readings[0];
            }
        }
        EXPECT_EQ(words, (std::vector<int32_t>{0xFF, 0xFE, 0xFF}));
        EXPECT_EQ(Window.Report, c.report);
        EXPECT_EQ(Window.USBReport, "");
        EXPECT_NEAR(closedVolts, std::stod(c.volts), 0.001);
        EXPECT_EQ(Session->Halted(), *c.report != '\0');
        EXPECT_EQ(Session->Running(), Session->Halted()) << "a run not halted ends by itself";
        const std::vector<std::string> told = Told();
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back().substr(0, told.back().find('|')), c.lastEvent);
        uint32_t readBack = 0;
        ASSERT_EQ(
            library->DIO_ReadAll(static_cast<uint32_t>(Session->Bench().RelayDevice), &readBack),
            0u);
        EXPECT_EQ(readBack & 0xFF, 0xFFu) << "the relay is open on the board too";
        Session->Close("The test ended");
        Session.reset();
        std::filesystem::remove(Folder / "Events 2024.03.14.csv");
        std::filesystem::remove(Folder / "Log 2024.03.14.csv");
    }
}

// What the writer's thread reports reaches the status line by a call handed to the session's
// own thread, also outside a run; a device's message stays in view.
TEST_F(BenchSessionTest, TheFilesReportsReachTheStatusLineOnTheSessionsThread) {
    Open = [](const std::string& path) -> std::unique_ptr<TDFileStream> {
        throw EFOpenError("Cannot create file " + path);
    };
    Make();
    Session->ReportDeviceError("Library gone");
    ASSERT_TRUE(Session->WaitWritten(10s));
    EXPECT_EQ(Session->Texts().USBReport().Whole(), "Library gone");
    Soon.RunAll();
    EXPECT_EQ(Window.USBReport, "Library gone");
    const std::string events = Folder / "Events 2024.03.14.csv";
    EXPECT_EQ(Session->Texts().USBReport().Whole(),
              "Library gone\r\nError creating events file " + events +
                  ":\r\nEFOpenError=Cannot create file " + events);
}

// Ten hours of eight relays, run through once, and again with the session torn down three
// times in the stretch of the cycle where every relay is open (closed by the program's end
// twice, dropped as by a crash once) and a new one going on from the journal: the rows and the
// relay words written are those of the run that went through, and it ends at 10:00:00. Its
// report tells the readings and switches of the whole run and names every file it wrote.
TEST(BenchSessionJournal, ARunInterruptedThreeTimesEndsAsOneThatWentThrough) {
    struct TOutcome {
        std::vector<std::string> Rows;
        std::vector<uint16_t> Words;
        std::string Ended;
        int Resumes = 0;
        std::string ReportedRelays;
        std::vector<std::string> ReportedFiles;
        // Per relay: the report's readings and switches, the readings the statistics rows
        // counted, and how often the relay was closed at an interruption.
        std::array<int64_t, 8> Readings{};
        std::array<int64_t, 8> Switches{};
        std::array<int64_t, 8> StatsCounts{};
        std::array<int64_t, 8> ClosedAtInterruption{};
    };
    // The second interruption is a crash unless every one is the program's end.
    const auto run = [](const std::vector<double>& interruptions, bool crash) {
        TFakeDeviceLibrary devices;
        devices.AddDevice(0, 0x8010);
        devices.AddDevice(1, 0x8040);
        devices.Scan.fill(0.5);
        TFakeCounter counter;
        counter.Hz = int64_t{1} << 24;
        TFakeClock clock;
        TMemoryRegistryStore registry;
        TManualTimers timers;
        TNoRunWindow window;
        const testkit::TScratchFolder folder;
        const std::string journalPath = folder / "run-journal.json";
        const auto make = [&] {
            auto session = std::make_unique<TBenchSession>(
                TBenchSessionServices{devices, counter, clock, registry, timers.Factory(),
                                      folder.Path(), journalPath,
                                      [](const TLocalTime&) { return std::string("3/14/2024"); },
                                      [](std::function<void()>) {}},
                window);
            TTestPlan& plan = TBenchSessionProbe(*session).Plan();
            plan = SettledPlan();
            plan.PSMAX = 8;
            plan.ApplyRelayCount(8);
            plan.RepeatCycleSecs = 120;
            plan.CountdownTotalSecs = 36000;
            plan.ViewSpanSecs = plan.TargetSpanSecs();
            session->Redetect();
            return session;
        };
        TOutcome outcome;
        std::unique_ptr<TBenchSession> session = make();
        EXPECT_TRUE(session->Start());
        // A run gone on with while relays were closed waits for them to be opened first.
        for (size_t next = 0; session->Running() || session->Recovering();) {
            counter.AdvanceSeconds(1.0 / 16);
            timers.TestTime().Fire();
            if (session->Recovering()) {
                timers.RecoverTime().Fire();
            }
            if (next < interruptions.size() && session->Run().OverallSecs >= interruptions[next]) {
                EXPECT_TRUE(session->WaitWritten(10s));
                for (int i = 0; i < 8; ++i) {
                    outcome.ClosedAtInterruption[i] += (session->Bench().RelayOut >> i & 1) == 0;
                }
                if (crash && next == 1) {
                    session.reset();  // as a crash leaves it: no end is told
                } else {
                    session->Close("The test ended the program");
                    session.reset();
                }
                session = make();
                const std::optional<TJournalRead> read = ReadJournalFile(journalPath, 8);
                EXPECT_TRUE(read && read->Journal) << (read ? read->Fault : "no journal");
                session->ResumeInterrupted(*read->Journal);
                ++outcome.Resumes;
                ++next;
            }
        }
        session->Close("The test ended the program");
        EXPECT_FALSE(ReadJournalFile(journalPath, 8)) << "a run that ended leaves no journal";
        for (const char* name : {"Log 2024.03.14.csv", "Log 2024.03.14_1.csv",
                                 "Log 2024.03.14_2.csv", "Log 2024.03.14_3.csv"}) {
            if (std::filesystem::exists(folder / name)) {
                const std::vector<std::string> lines = testkit::Lines(folder / name);
                outcome.Rows.insert(outcome.Rows.end(), lines.begin() + 1, lines.end());
            }
        }
        for (const TFakeCall& call : devices.CallsOf(dcWriteAll)) {
            outcome.Words.push_back(call.Word);
        }
        const std::vector<std::string> last = testkit::SplitCsv(
            testkit::Lines(folder / (outcome.Resumes == 0 ? "Events 2024.03.14.csv"
                                                          : "Events 2024.03.14_3.csv"))
                .back());
        outcome.Ended = last.at(2) + " " + last.at(4) + " " + last.at(6);
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.path().extension() != ".json" ||
                entry.path().filename().string().rfind("Report ", 0) != 0) {
                continue;
            }
            std::string error;
            const std::optional<TJson> report =
                TJson::Parse(testkit::ReadWholeFile(entry.path().string()), error);
            EXPECT_TRUE(report) << error;
            outcome.ReportedRelays = report->Find("Relays")->Text();
            for (size_t i = 0; i < 8; ++i) {
                const TJson& relay = report->Find("Relays")->Items()[i];
                outcome.Readings[i] = static_cast<int64_t>(relay.Find("Readings")->AsNumber());
                outcome.Switches[i] = static_cast<int64_t>(relay.Find("Switches")->AsNumber());
            }
            for (const TJson& file : report->Find("Files")->Items()) {
                outcome.ReportedFiles.push_back(file.Find("Name")->AsString());
                if (file.Find("Kind")->AsString() != "Stats") {
                    continue;
                }
                const std::vector<std::string> rows =
                    testkit::Lines(folder / file.Find("Name")->AsString());
                for (size_t r = 1; r < rows.size(); ++r) {
                    const std::vector<std::string> fields = testkit::SplitCsv(rows[r]);
                    for (size_t i = 0; i < 8; ++i) {
                        outcome.StatsCounts[i] += std::stoll(fields.at(3 + 4 * i + 3));
                    }
                }
            }
        }
        return outcome;
    };
    const TOutcome through = run({}, false);
    const TOutcome interrupted = run({3600 + 60, 4 * 3600 + 90.5, 7 * 3600 + 100}, true);
    EXPECT_EQ(interrupted.Resumes, 3);
    EXPECT_EQ(through.Rows.size(), 300u);
    EXPECT_EQ(interrupted.Rows, through.Rows);
    EXPECT_EQ(interrupted.Words.size(), through.Words.size());
    EXPECT_EQ(interrupted.Words, through.Words);
    EXPECT_EQ(through.Ended, "10:00:00 Ended by time Overall time 10:00:00, 300 log rows");
    EXPECT_EQ(interrupted.Ended, through.Ended);
    EXPECT_NE(through.ReportedRelays.find("\"Readings\": 4"), std::string::npos)
        << through.ReportedRelays;
    EXPECT_EQ(interrupted.ReportedRelays, through.ReportedRelays);
    EXPECT_EQ(interrupted.ReportedFiles,
              (std::vector<std::string>{
                  "Log 2024.03.14.csv", "Log 2024.03.14_1.csv", "Log 2024.03.14_2.csv",
                  "Log 2024.03.14_3.csv", "Events 2024.03.14.csv", "Events 2024.03.14_1.csv",
                  "Events 2024.03.14_2.csv", "Events 2024.03.14_3.csv", "Stats 2024.03.14.csv",
                  "Stats 2024.03.14_1.csv", "Stats 2024.03.14_2.csv", "Stats 2024.03.14_3.csv"}));

    // Interrupted in the stretch where PS1..PS7 are closed, and the log row of the cycle still
    // to come: each relay closed then was opened before the run went on and closed again, two
    // switches more; the readings since the last row are in the next row all the same, so the
    // readings no statistics row holds are those after the run's last row alone.
    const TOutcome closed = run({3600 + 6, 4 * 3600 + 6.5, 7 * 3600 + 6.25}, false);
    EXPECT_EQ(closed.Resumes, 3);
    EXPECT_EQ(closed.Rows.size(), 300u);
    EXPECT_EQ(closed.Ended, through.Ended);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE("PS" + std::to_string(i + 1));
        EXPECT_EQ(closed.ClosedAtInterruption[i], i < 7 ? 3 : 0);
        EXPECT_EQ(closed.Switches[i], through.Switches[i] + 2 * closed.ClosedAtInterruption[i]);
        EXPECT_GT(through.StatsCounts[i], 0);
        EXPECT_EQ(closed.Readings[i] - closed.StatsCounts[i],
                  through.Readings[i] - through.StatsCounts[i]);
    }
}

// The program's end during a run is told and leaves the journal marked interrupted; an end of
// the run leaves none, and so does a run that is let go.
TEST_F(BenchSessionTest, TheProgramsEndLeavesTheJournalOfTheRunItInterrupts) {
    Make();
    ASSERT_TRUE(Session->Start());
    TickFor(1);
    Session->Close("SIGTERM (a shutdown, a logout or a kill)");
    EXPECT_EQ(Told().back(),
              "Program ended during a run||SIGTERM (a shutdown, a logout or a kill)");
    std::optional<TJournalRead> read = ReadJournalFile(JournalPath, 8);
    ASSERT_TRUE(read && read->Journal);
    EXPECT_EQ(read->Journal->State, jsInterrupted);
    EXPECT_EQ(read->Journal->Reason, "SIGTERM (a shutdown, a logout or a kill)");
    EXPECT_EQ(read->Journal->LogFile, "") << "no row yet";
    EXPECT_EQ(read->Journal->EventsFile, "Events 2024.03.14.csv");

    Session.reset();
    Make();
    Session->DiscardInterrupted(*read->Journal);
    ASSERT_TRUE(Session->WaitWritten(10s));
    EXPECT_FALSE(ReadJournalFile(JournalPath, 8));
    // The new session's rows begin the day's next file.
    const std::vector<std::string> fields =
        testkit::SplitCsv(testkit::Lines(Folder / "Events 2024.03.14_1.csv").back());
    EXPECT_EQ(fields.at(4), "Interrupted run discarded");
    EXPECT_EQ(fields.at(6), InterruptedRunText(*read->Journal));
}

// A run that could not write its log or its journal would leave nothing to tell of it: it does
// not start, and the status line says which folder and why.
TEST_F(BenchSessionTest, ARunWhoseFilesCannotBeMadeDoesNotStart) {
    testkit::WriteWholeFile(Folder / "blocker", "");
    const std::string notAFolder = SystemErrorText(testkit::kNotAFolder);
    const struct {
        std::string working, journal, told;
    } cases[] = {
        {Folder / "blocker/logs", JournalPath,
         "The run cannot start: the folder " + Folder / "blocker/logs" +
             " for its log cannot be written: " + notAFolder},
        {Folder.Path(), Folder / "blocker/config/run-journal.json",
         "The run cannot start: the folder " + Folder / "blocker/config" +
             " for its run journal cannot be written: " + notAFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        TBenchSession session(
            TBenchSessionServices{Devices, Counter, Clock, Registry, Timers.Factory(), c.working,
                                  c.journal,
                                  [](const TLocalTime&) { return std::string("3/14/2024"); },
                                  [](std::function<void()>) {}},
            Window);
        TBenchSessionProbe(session).Plan() = SettledPlan();
        session.Redetect();
        EXPECT_FALSE(session.Start());
        EXPECT_FALSE(session.Running());
        EXPECT_FALSE(session.Recovering());
        EXPECT_EQ(session.Texts().USBReport().Shown(), c.told);
        EXPECT_EQ(Devices.CallCount(dcSetConfig), 0u);
        session.Close("The test ended");
    }
}

// A file the run's rows go into is named in the journal before its first row is written, so a
// crash right after that row still leaves a journal that names it.
TEST_F(BenchSessionTest, AFileIsInTheJournalBeforeItsFirstRow) {
    // Each row written notes whether the journal on the disk names its file by then.
    class TWatchedFile final : public TDFileStream {
      public:
        TWatchedFile(const std::string& path, std::string journal,
                     std::vector<std::string>& unnamed)
            : TDFileStream(path, dfCreate | dfRead | dfWrite),
              Journal_(std::move(journal)),
              Unnamed_(unnamed) {}
        int32_t Write(const void* buffer, int32_t count) override {
            const std::string name = std::filesystem::path(FileName()).filename().string();
            const bool header = static_cast<const char*>(buffer)[0] == '"';
            if (!header &&
                testkit::ReadWholeFile(Journal_).find("\"" + name + "\"") == std::string::npos) {
                Unnamed_.push_back(name);
            }
            return TDFileStream::Write(buffer, count);
        }

      private:
        std::string Journal_;
        std::vector<std::string>& Unnamed_;
    };
    std::vector<std::string> unnamed;
    Open = [this, &unnamed](const std::string& path) -> std::unique_ptr<TDFileStream> {
        return std::make_unique<TWatchedFile>(path, JournalPath, unnamed);
    };
    Make([](TTestPlan& plan) {
        plan.RepeatCycleSecs = 17;
        plan.CountdownTotalSecs = 17 * 4;
    });
    ASSERT_TRUE(Session->Start());
    TickFor(17);
    ASSERT_TRUE(Session->WaitWritten(10s));
    // The log cut short: the next rows begin the day's next file.
    std::filesystem::resize_file(Folder / "Log 2024.03.14.csv", 10);
    TickFor(17);
    ASSERT_TRUE(Session->WaitWritten(10s));
    ASSERT_TRUE(std::filesystem::exists(Folder / "Log 2024.03.14_1.csv"));
    const std::optional<TJournalRead> read = ReadJournalFile(JournalPath, 8);
    ASSERT_TRUE(read && read->Journal);
    EXPECT_EQ(read->Journal->RunFiles.Log,
              (std::vector<std::string>{"Log 2024.03.14.csv", "Log 2024.03.14_1.csv"}));
    EXPECT_TRUE(unnamed.empty()) << testing::PrintToString(unnamed);
}

// A board that fails and recovers again and again over a long run: the events file tells every
// time, but the run's tally, and with it the journal and the report, keep a bounded number.
TEST_F(BenchSessionTest, AFlakyBoardsEventsStayBoundedInTheJournal) {
    Make([](TTestPlan& plan) {
        plan.RepeatCycleSecs = 17;
        plan.CountdownTotalSecs = 17 * 1000;
    });
    ASSERT_TRUE(Session->Start());
    const auto journalBytes = [this] {
        EXPECT_TRUE(Session->WaitWritten(10s));
        return std::filesystem::file_size(JournalPath);
    };
    const auto flakyCycle = [this] {
        // Every fourth scan of the cycle fails: an error and a recovery each time.
        for (int k = 0; k < 17 * 16; ++k) {
            if (k % 4 == 0) {
                Devices.FailCall(dcGetScanV, Devices.CallCount(dcGetScanV) + 1, 4);
            }
            Tick(1.0 / 16);
        }
    };
    flakyCycle();
    const uintmax_t early = journalBytes();
    for (int cycle = 0; cycle < 20; ++cycle) {
        flakyCycle();
    }
    EXPECT_LT(journalBytes(), early + 200) << "the journal rewritten at every update stays small";
    const TTallyState& tally = Session->Tally();
    EXPECT_LE(tally.Events.size(), kMostTallyDeviceEvents);
    EXPECT_GT(tally.EventsLeftOut, 1000);
    const std::string kept = testkit::ReadWholeFile(JournalEventsPath(JournalPath));
    EXPECT_EQ(static_cast<size_t>(std::count(kept.begin(), kept.end(), '\n')), tally.Events.size())
        << "the journal's events are the tally's";
    EXPECT_GT(Told().size(), 2000u) << "the events file tells every one";
}

// A run that halted on a fault and is gone on with comes back halted with its fault, not the
// pause's words.
TEST_F(BenchSessionTest, AHaltedRunGoneOnWithShowsItsFaultAgain) {
    Make();
    ASSERT_TRUE(Session->Start());
    TickFor(1.6);
    Devices.Scan[1] = 0.45;
    Tick();
    RecoverAll();
    const std::string fault =
        "PS2, expected 5V, got 4.5V. Click Reset or Resume to clear this fault.";
    ASSERT_EQ(Window.Report, fault);
    Session->Close("The test ended the program");
    Session.reset();
    Make();
    const std::optional<TJournalRead> read = ReadJournalFile(JournalPath, 8);
    ASSERT_TRUE(read && read->Journal);
    ASSERT_TRUE(Session->ResumeInterrupted(*read->Journal));
    EXPECT_TRUE(Session->Halted());
    EXPECT_EQ(Window.Report, fault);
    EXPECT_TRUE(Window.ResetResume);
}

// A crash while End opens the relays: the journal keeps the end, and the next session
// finishes it, with its ended event and its report, before the journal goes.
TEST_F(BenchSessionTest, ACrashWhileEndOpensTheRelaysLeavesTheEndForTheNextStart) {
    Make();
    ASSERT_TRUE(Session->Start());
    TickFor(1.6);
    ASSERT_EQ(Session->Bench().RelayOut, 0xFC);
    Session->End();
    Recover();
    ASSERT_TRUE(Session->WaitWritten(10s));
    Session.reset();  // as a kill leaves it: nothing more is written
    const std::optional<TJournalRead> read = ReadJournalFile(JournalPath, 8);
    ASSERT_TRUE(read && read->Journal) << (read ? read->Fault : "no journal");
    EXPECT_EQ(read->Journal->State, jsEnding);

    Devices.SetReadBack(0, 0xFE);
    Make();
    ASSERT_TRUE(Session->ResumeEnding(*read->Journal));
    RecoverAll();
    EXPECT_FALSE(Session->Running());
    ASSERT_TRUE(Session->WaitWritten(10s));
    EXPECT_FALSE(ReadJournalFile(JournalPath, 8));
    // The new session's events begin the day's next file.
    const std::vector<std::string> told = testkit::Lines(Folder / "Events 2024.03.14_1.csv");
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(testkit::SplitCsv(told.back()).at(4), "Ended by operator");
    bool reported = false;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path())) {
        reported = reported || entry.path().filename().string().rfind("Report ", 0) == 0;
    }
    EXPECT_TRUE(reported);
}

// The journal knows of the run's end before the events file does, whatever waits for the disk
// meanwhile: a kill as the end's row goes in leaves a run to report, never one to offer again.
TEST_F(BenchSessionTest, TheJournalHearsOfTheEndBeforeTheEventsFileDoes) {
    // Events rows that note, when the end's row is written, what the journal on the disk
    // says; and the disk held at a flush until the test lets go.
    struct TDisk {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Held = false;
        int Waiting = 0;
        std::string JournalAtTheEnd = "not written";
    };
    class TWatched final : public TDFileStream {
      public:
        TWatched(const std::string& path, std::string journal, TDisk& disk)
            : TDFileStream(path, dfCreate | dfRead | dfWrite),
              Journal_(std::move(journal)),
              Disk_(disk) {}
        int32_t Write(const void* buffer, int32_t count) override {
            if (std::string(static_cast<const char*>(buffer), count).find("\"Ended by time\"") !=
                std::string::npos) {
                const std::optional<TJournalRead> read = ReadJournalFile(Journal_, 8);
                const std::lock_guard guard(Disk_.Lock);
                Disk_.JournalAtTheEnd = !read                             ? "none"
                                        : !read->Journal                  ? read->Fault
                                        : read->Journal->State == jsEnded ? "ended"
                                                                          : "not ended";
            }
            return TDFileStream::Write(buffer, count);
        }
        bool FlushData() override {
            std::unique_lock guard(Disk_.Lock);
            ++Disk_.Waiting;
            Disk_.Changed.notify_all();
            Disk_.Changed.wait(guard, [this] { return !Disk_.Held; });
            --Disk_.Waiting;
            return TDFileStream::FlushData();
        }

      private:
        std::string Journal_;
        TDisk& Disk_;
    };
    TDisk disk;
    Open = [this, &disk](const std::string& path) -> std::unique_ptr<TDFileStream> {
        return std::make_unique<TWatched>(path, JournalPath, disk);
    };
    Make([](TTestPlan& plan) {
        plan.RepeatCycleSecs = 17;
        plan.CountdownTotalSecs = 17;
    });
    ASSERT_TRUE(Session->Start());
    while (Session->Run().OverallSecs < 16.5) {
        Tick();
    }
    ASSERT_TRUE(Session->WaitWritten(10s));
    {
        const std::lock_guard guard(disk.Lock);
        disk.Held = true;
    }
    // An events row the writer is held at, so that the end's rows all queue up behind it.
    Session->ReportFileFault("A row to hold the writer at");
    {
        std::unique_lock guard(disk.Lock);
        ASSERT_TRUE(disk.Changed.wait_for(guard, 10s, [&disk] { return disk.Waiting > 0; }));
    }
    while (Session->Running()) {
        Tick();
    }
    {
        const std::lock_guard guard(disk.Lock);
        disk.Held = false;
    }
    disk.Changed.notify_all();
    ASSERT_TRUE(Session->WaitWritten(10s));
    EXPECT_EQ(disk.JournalAtTheEnd, "ended");
    EXPECT_FALSE(ReadJournalFile(JournalPath, 8)) << "the report made, the journal goes";
}

}  // namespace
}  // namespace quillon
