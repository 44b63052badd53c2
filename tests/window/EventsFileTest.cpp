#include <gtest/gtest.h>
#include <QCoreApplication>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hardware/simulator/SimulatedBench.h"
#include "platform/Exceptions.h"
#include "tests/common/ScratchFiles.h"
#include "tests/window/FieldsFixture.h"
#include "tests/window/RunFixture.h"

namespace quillon {
namespace {

TSimulatorSettings QuietBench() {
    TSimulatorSettings settings;
    settings.NoiseV = 0;
    return settings;
}

// PS1 closed 0..16 s and PS2 1..15 s of a 20 s cycle, for a minute; a log row at second 8.
void TwoRelaysForAMinute(TTestPlan& plan) {
    plan.PSCount = 2;
    plan.RepeatCycleSecs = 20;
    plan.CountdownTotalSecs = 60;
    plan.CustomerStr = "Bench 4";
    plan.RefNumStr = "R-17";
}

// The window on the quiet simulated bench or on the scripted fake, and the day's events file.
class EventsFileTest : public RunTest {
  protected:
    ~EventsFileTest() override { Form.reset(); }

    // A run of the plan on the simulated bench.
    void StartOnBench(const std::function<void(TTestPlan&)>& arrange) {
        Start(arrange, &Bench);
        ASSERT_TRUE(Running());
    }
    // Ticks until the overall clock has reached secs.
    void TickOverallTo(double secs) {
        for (int k = 0; k < 100000 && F().Run().OverallSecs < secs; ++k) {
            Tick();
        }
    }
    void RecoverAll() {
        for (int k = 0; k < 20 && Recovering(); ++k) {
            Recover();
        }
    }
    void At(int minute, int second) {
        Clock.Time.Minute = minute;
        Clock.Time.Second = second;
    }
    // The lines of a file of the day, after every row posted so far has been handled.
    std::vector<std::string> Lines(const std::string& base) const {
        EXPECT_TRUE(F().WaitLogWritten());
        const std::string text = testkit::ReadWholeFile(Folder + "/" + base + " 2024.03.14.csv");
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            lines.push_back(text.substr(start, end - start));
        }
        EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
        return lines;
    }
    // The events rows without the header, from the n-th on.
    std::vector<std::string> Events(size_t from = 0) const {
        std::vector<std::string> lines = Lines("Events");
        EXPECT_FALSE(lines.empty());
        if (lines.empty()) {
            return lines;
        }
        EXPECT_EQ(lines[0],
                  "\"Date\",\"Time\",\"Run Time\",\"Cycles Completed\",\"Event\",\"Relay\","
                  "\"Detail\"");
        return {lines.begin() + 1 + static_cast<std::ptrdiff_t>(from), lines.end()};
    }
    // Everything but the date, time, run time and cycles of the events rows.
    std::vector<std::string> EventTexts() const {
        std::vector<std::string> texts;
        for (const std::string& line : Events()) {
            size_t start = 0;
            for (int field = 0; field < 4; ++field) {
                start = line.find(',', start) + 1;
            }
            texts.push_back(line.substr(start));
        }
        return texts;
    }

    TFakeSleeper Sleeper{Counter};
    TSimulatedBench Bench{QuietBench(), Counter, Sleeper};
};

// The story of a run as the operator lived it: started, halted by a supply out of tolerance,
// reset, paused, resumed and ended, each row at the time and run time it happened.
TEST_F(EventsFileTest, ARunLeavesItsStoryInOrder) {
    StartOnBench(TwoRelaysForAMinute);
    At(5, 9);
    TickTo(1.75);  // PS1 and PS2 closed and settled
    Bench.SetSupplyV(1, 4.5);
    Tick();
    ASSERT_TRUE(F().Run().Halted);
    At(5, 11);
    RecoverAll();
    Bench.SetSupplyV(1, 5);
    At(5, 20);
    C().ResetButton->click();
    TickOverallTo(25);  // a cycle done, 5 s into the next: both relays closed
    At(5, 45);
    C().GoButton->click();
    ASSERT_EQ(Report(), std::string(kPaused) + kResetting);
    At(5, 47);
    RecoverAll();
    At(5, 50);
    C().ResumeButton->click();
    TickTo(4);
    At(5, 54);
    C().StopButton->click();
    At(5, 56);
    RecoverAll();
    ExpectIdle();

    const char* const word = "\"Relay word 0xFC (PS1, PS2 closed) to 0xFF (all open)\"";
    EXPECT_EQ(Events(),
              (std::vector<std::string>{
                  "3/14/2024,9:05:07,0:00:00,0,\"Started\",\"\",\"Cycle 0:00:20, overall "
                  "0:01:00, 2 relays, customer \"\"Bench 4\"\", reference \"\"R-17\"\"\"",
                  "3/14/2024,9:05:09,0:00:01,0,\"Halted\",\"PS2\",\"PS2, expected 5V, got "
                  "4.5V, limits 4.9V to 5.1V\"",
                  "3/14/2024,9:05:11,0:00:01,0,\"Relays opened\",\"\"," + std::string(word),
                  "3/14/2024,9:05:20,0:00:01,0,\"Reset\",\"\",\"Run time back to 0:00:00, "
                  "the cycle starts again\"",
                  "3/14/2024,9:05:45,0:00:25,1,\"Paused\",\"\",\"\"",
                  "3/14/2024,9:05:47,0:00:25,1,\"Relays opened\",\"\"," + std::string(word),
                  "3/14/2024,9:05:50,0:00:25,1,\"Resumed\",\"\",\"Run time kept, the cycle "
                  "starts again\"",
                  "3/14/2024,9:05:56,0:00:29,1,\"Relays opened\",\"\"," + std::string(word),
                  "3/14/2024,9:05:56,0:00:29,1,\"Ended by operator\",\"\",\"Overall time "
                  "0:01:00, 2 log rows\"",
              }));
    EXPECT_EQ(Lines("Log").size(), 3u) << "the header and the two rows the end row counts";
}

// Each device error that repeats at every tick is told when it starts and when it clears.
TEST_F(EventsFileTest, DeviceErrorsAreToldWhenTheyStartAndWhenTheyClear) {
    StartOnBench(TwoRelaysForAMinute);
    TickTo(0.5);
    Bench.FailNext(dcWriteAll, 31, 3);
    TickTo(1.1);  // PS2 closes at second 1, after three failed writes
    ASSERT_EQ(Bench.FailuresLeft(dcWriteAll), 0u);
    Bench.FailNext(dcGetScanV, kErrorDeviceNotConnected, 80);
    for (int k = 0; k < 1000 && !F().Run().Halted; ++k) {
        Tick();  // a second of failed scans halts the run
    }
    ASSERT_TRUE(F().Run().Halted);
    RecoverAll();
    for (int k = 0; k < 20; ++k) {
        Tick();  // halted, the scans go on: 15 more fail, then they work
    }
    ASSERT_EQ(Bench.FailuresLeft(dcGetScanV), 0u);
    C().ResumeButton->click();

    EXPECT_EQ(EventTexts(),
              (std::vector<std::string>{
                  "\"Started\",\"\",\"Cycle 0:00:20, overall 0:01:00, 2 relays, customer "
                  "\"\"Bench 4\"\", reference \"\"R-17\"\"\"",
                  "\"Device error\",\"\",\"Error 31 writing to relays(will retry).\"",
                  "\"Device OK\",\"\",\"Relay writes work again after 3 failed writes\"",
                  "\"Device error\",\"\",\"Error 1167 reading from A/D (will retry).\"",
                  "\"Halted\",\"\",\"A/D not answering: Error 1167 reading from A/D.\"",
                  "\"Relays opened\",\"\",\"Relay word 0xFC (PS1, PS2 closed) to 0xFF (all open)\"",
                  "\"Device OK\",\"\",\"A/D scans work again after 80 failed scans\"",
                  "\"Resumed\",\"\",\"Run time kept, the cycle starts again\"",
              }));
}

// Start with two relays closed and the first relay writes failing: the recovery tries again at
// every tick of its timer, then opens the relays and starts; the events file tells the failure
// when it begins and when it ends.
TEST_F(EventsFileTest, RecoveryUnderFailingRelayWritesTriesAgainThenStarts) {
    Devices.SetReadBack(kRelayBoardIndex, 0xFC);
    Devices.FailCall(dcWriteAll, 1, 9, 3);
    Start(TwoRelaysForAMinute);
    for (int second = 0; second < 3; ++second) {
        Recover();
        EXPECT_EQ(USBReport(), "Error 9 writing to relays(will retry).");
        EXPECT_EQ(F().Run().PendingAction, paStart);
        EXPECT_FALSE(Running());
    }
    Recover();  // PS2 opens
    Recover();  // PS1 opens, and the run starts
    EXPECT_TRUE(Running());
    EXPECT_FALSE(Recovering());
    EXPECT_EQ(WordsWritten(), (std::vector<uint32_t>{0xFE, 0xFE, 0xFE, 0xFE, 0xFF}));
    EXPECT_EQ(EventTexts(),
              (std::vector<std::string>{
                  "\"Device error\",\"\",\"Error 9 writing to relays(will retry).\"",
                  "\"Device OK\",\"\",\"Relay writes work again after 3 failed writes\"",
                  "\"Relays opened\",\"\",\"Relay word 0xFC (PS1, PS2 closed) to 0xFF (all open)\"",
                  "\"Started\",\"\",\"Cycle 0:00:20, overall 0:01:00, 2 relays, customer "
                  "\"\"Bench 4\"\", reference \"\"R-17\"\"\"",
              }));
}

// Outside a run the run time and cycles stay empty: a detection that misses a board, the
// board back, a tare.
TEST_F(EventsFileTest, DetectionAndTareOutsideARunAreToldWithoutRunTime) {
    Bench.SetBoardPlugged(sbADBoard, false);
    MakeForm(&Bench);
    Bench.SetBoardPlugged(sbADBoard, true);
    C().RedetectButton->click();
    Bench.SetOffsetV(0.0123);
    C().TareButton->click();
    C().RedetectButton->click();
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "3/14/2024,9:05:07,,,\"Device error\",\"\",\"Detected: Relays @ 0, NO "
                            "A/D\"",
                            "3/14/2024,9:05:07,,,\"Device OK\",\"\",\"Detected: Relays @ 0, A/D @ "
                            "1\"",
                            "3/14/2024,9:05:07,,,\"Tare\",\"\",\"A/D offset 0V to 0.0123V\"",
                        }));
}

// Typing saves the settings at every key; the events file tells the change once it is typed.
TEST_F(EventsFileTest, ACustomerTypedDuringARunIsToldOnceWithItsOldAndNewText) {
    MakeForm(&Bench);
    F().Settings().ViewSpanSecs = F().Settings().TargetSpanSecs();
    SettlePlan();
    ShowActive(Form.get());
    C().GoButton->click();
    Tick();
    At(6, 0);
    TypeOver(C().CustomerEdit, "Bench 5");
    EXPECT_EQ(Registry.String("CustomerStr"), "Bench 5") << "saved at every key";
    At(6, 30);
    for (int k = 1; k < 2 * 64; ++k) {
        Tick();
    }
    EXPECT_EQ(EventTexts().size(), 1u) << "not yet: the text may still be typed on";
    Tick();  // 2 s after the last key
    EXPECT_EQ(Events(1), std::vector<std::string>{"3/14/2024,9:06:00,0:00:00,0,\"Settings "
                                                  "saved\",\"\",\"Customer \"\"\"\" to \"\"Bench "
                                                  "5\"\"\""});
}

// The events file cannot be made: the status line says so, and the run does exactly what it
// does with the file; once the file can be made its first rows say how many were lost.
TEST_F(EventsFileTest, AFailingEventsFileLeavesTheRunAlone) {
    bool eventsFail = false;
    OpenCsvFile = [&eventsFail](const std::string& path) -> std::unique_ptr<TDFileStream> {
        if (eventsFail && path.find("/Events ") != std::string::npos) {
            throw EFOpenError("Cannot create file " + path);
        }
        return CreateCsvFile(path);
    };
    struct TRunTrace {
        int Ticks = 0;
        std::string Log;
        std::vector<uint32_t> Words;
        bool Idle = false;
        bool operator==(const TRunTrace&) const = default;
    };
    // Start, a pause with both relays closed, resume, and on to the end of the overall time.
    auto runAMinute = [this]() {
        TRunTrace trace;
        Devices.Log.clear();
        Start(TwoRelaysForAMinute);
        for (; F().Run().OverallSecs < 25 && trace.Ticks < 100000; ++trace.Ticks) {
            Tick();
        }
        C().GoButton->click();
        RecoverAll();
        C().ResumeButton->click();
        for (; Running() && !Recovering() && trace.Ticks < 100000; ++trace.Ticks) {
            Tick();
        }
        RecoverAll();  // both relays are closed at the end
        EXPECT_TRUE(F().WaitLogWritten());
        // The run's report is told now, its row written, not at the next run's first tick.
        QCoreApplication::processEvents();
        EXPECT_TRUE(F().WaitLogWritten());
        trace.Log = testkit::ReadWholeFile(Folder + "/Log 2024.03.14.csv");
        trace.Words = WordsWritten();
        trace.Idle = !Running() && !Recovering();
        std::filesystem::remove(Folder + "/Log 2024.03.14.csv");
        std::filesystem::remove(Folder + "/Events 2024.03.14.csv");
        return trace;
    };

    const TRunTrace withFile = runAMinute();
    ASSERT_EQ(withFile.Log.substr(0, 7), "\"Date\",");
    eventsFail = true;
    const TRunTrace withoutFile = runAMinute();
    EXPECT_EQ(withoutFile, withFile);
    EXPECT_EQ(withoutFile.Ticks, 60 * 64) << "the pause took no run time";
    EXPECT_FALSE(std::filesystem::exists(Folder + "/Events 2024.03.14.csv"));

    // The next run in the same window.
    const std::string events = Folder + "/Events 2024.03.14.csv";
    C().GoButton->click();
    ASSERT_TRUE(F().WaitLogWritten());
    Tick();
    EXPECT_EQ(USBReport(),
              "Error creating events file Events 2024.03.14.csv:\r\nEFOpenError=Cannot create "
              "file Events 2024.03.14.csv");
    EXPECT_TRUE(Running());

    eventsFail = false;
    C().GoButton->click();  // Pause: a row the file takes again
    RecoverAll();
    ASSERT_TRUE(F().WaitLogWritten());
    Tick();
    EXPECT_EQ(EventTexts(),
              (std::vector<std::string>{
                  "\"Paused\",\"\",\"\"",
                  "\"Relays opened\",\"\",\"Relay word 0xFE (PS1 closed) to 0xFF (all open)\"",
                  "\"Log resumed\",\"\",\"Events file " + events +
                      " resumed; 8 rows could not be written.\""}))
        << "Started, Paused, Relays opened, Resumed, Relays opened, Ended by time, Report "
           "written, Started";
}

// The log's own trouble and the devices' stay on the status line whatever the events file
// reports after them; the tooltip has both.
TEST_F(EventsFileTest, TheEventsFilesFailuresNeverHideTheLogsOrTheDevices) {
    OpenCsvFile = [](const std::string& path) -> std::unique_ptr<TDFileStream> {
        if (path.find("/Stats ") != std::string::npos) {
            return CreateCsvFile(path);
        }
        throw EFOpenError("Cannot create file " + path);
    };
    const std::string log = Folder + "/Log 2024.03.14.csv";
    const std::string events = Folder + "/Events 2024.03.14.csv";
    const std::string logError =
        "Error creating log file " + log + ":\r\nEFOpenError=Cannot create file " + log;
    const std::string eventsError =
        "Error creating events file " + events + ":\r\nEFOpenError=Cannot create file " + events;
    const std::string logErrorShown =
        "Error creating log file Log 2024.03.14.csv:\r\nEFOpenError=Cannot create file Log "
        "2024.03.14.csv";
    Start(TwoRelaysForAMinute);
    // The row at second 8 fails between the Started event's failure and the Log error's.
    TickOverallTo(10);
    ASSERT_TRUE(F().WaitLogWritten());
    Tick();
    EXPECT_EQ(USBReport(), logErrorShown);
    EXPECT_EQ(C().USBReportLabel->toolTip(),
              QString::fromStdString(logError + "\r\n" + eventsError).replace("\r\n", "\n"));

    Devices.FailCall(dcGetScanV, Devices.CallCount(dcGetScanV) + 1, 4);
    Tick();  // the scan fails, and its Device error event with it
    ASSERT_TRUE(F().WaitLogWritten());
    Tick();
    EXPECT_EQ(USBReport(), "Error 4 reading from A/D (will retry).");
}

// A log that cannot be written is told once, however many rows fail, and again when it
// takes rows again, with how many it lost.
TEST_F(EventsFileTest, AFailingLogIsToldOnceAndWhenItResumes) {
    bool logFails = true;
    OpenCsvFile = [&logFails](const std::string& path) -> std::unique_ptr<TDFileStream> {
        if (logFails && path.find("/Log ") != std::string::npos) {
            throw EFOpenError("Cannot create file " + path);
        }
        return CreateCsvFile(path);
    };
    Start(TwoRelaysForAMinute);
    const std::string log = Folder + "/Log 2024.03.14.csv";
    for (int cycle = 0; cycle < 2; ++cycle) {
        TickOverallTo(20.0 * cycle + 10);  // past the row at second 8
        ASSERT_TRUE(F().WaitLogWritten());
    }
    Tick();
    logFails = false;
    TickOverallTo(50);
    ASSERT_TRUE(F().WaitLogWritten());
    Tick();
    EXPECT_EQ(
        EventTexts(),
        (std::vector<std::string>{
            "\"Started\",\"\",\"Cycle 0:00:20, overall 0:01:00, 2 relays, customer "
            "\"\"Bench 4\"\", reference \"\"R-17\"\"\"",
            "\"Log error\",\"\",\"Error creating log file " + log +
                ": EFOpenError=Cannot create file " + log + "\"",
            "\"Log resumed\",\"\",\"Logging resumed in " + log + "; 2 rows could not be written.\"",
        }));
    EXPECT_EQ(Lines("Log").size(), 2u);
}

}  // namespace
}  // namespace quillon
