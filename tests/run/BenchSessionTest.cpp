#include "run/BenchSession.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "hardware/SharedDeviceLibrary.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/Exceptions.h"
#include "run/record/RunReport.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SettledPlan.h"
#include "tests/common/SystemCodes.h"
#include "tests/common/TestLibraries.h"
#include "tests/run/SessionFixture.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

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
    EXPECT_EQ(report->Find("HowEnded")->AsString(), "time");
    EXPECT_EQ(report->Find("HowEndedText")->AsString(), "Ended by its overall time");
    EXPECT_EQ(report->Find("Verdict")->AsString(), "FAIL") << "halted once, resumed from";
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

    // The events from the start to the end, as the events file has them; the report's own row
    // comes after it.
    const std::vector<std::string> told = Told();
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.back(), "Report written||" + reportPath);
    std::vector<std::string> between(told.begin(), told.end() - 1);
    std::vector<std::string> reported;
    for (const TJson& event : report->Find("Events")->Items()) {
        reported.push_back(event.Find("Event")->AsString() + "|" + event.Find("Relay")->AsString() +
                           "|" + event.Find("Detail")->AsString());
    }
    EXPECT_EQ(reported, between);
    EXPECT_EQ(reported.at(1), "Halted|PS2|PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V");

    std::vector<std::string> names;
    for (const TJson& file : report->Find("Files")->Items()) {
        names.push_back(file.Find("Kind")->AsString() + ": " + file.Find("Name")->AsString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Log: Log 2024.03.14.csv", "Events: Events 2024.03.14.csv",
                         "Stats: Stats 2024.03.14.csv", "Store: Run 2024.03.14 09.05.07.sqlite"}));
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

}  // namespace
}  // namespace quillon
