/*
 * Takes runs through TRunDriver on fake boards, clock and timers and checks what comes out: exit
 * codes, console text, relay words, the journal and the report. A test calls Make, starts or
 * resumes a run, then moves the counter and fires the timers by hand, so a run of seconds needs no
 * waiting. TestTime carries the run itself and RecoverTime carries the opening of the relays after
 * an end or a halt. Check gives no code while the run or that opening is still going on, and
 * EndText then tells how it ended. The fakes and the scratch folder belong to the fixture, so a
 * second driver in the same test finds the journal the first one left.
 */
#include "app/headless/RunDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "run/record/RunJournal.h"
#include "support/JsonText.h"
#include "tests/common/FakeDeviceLibrary.h"
#include "tests/common/FakeServices.h"
#include "tests/common/ManualTimers.h"
#include "tests/common/MemoryRegistryStore.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SettledPlan.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

// Keeps the three kinds of console output apart and in order, so that a test can tell a log line
// from a status line or a note and can ask for the latest of each.
class TKeptConsole final : public TConsole {
  public:
    void Line(const std::string& Text) override { Lines.push_back(Text); }
    void Status(const std::string& Text) override { Statuses.push_back(Text); }
    void Note(const std::string& Text) override { Notes.push_back(Text); }

    std::vector<std::string> Lines;
    std::vector<std::string> Statuses;
    std::vector<std::string> Notes;
};

// A driver on the scripted boards (5 V on every channel), a counter in exact binary fractions,
// timers fired by the test, and a plan of one relay closed for the first second of a 2 s cycle.
class RunDriverTest : public testing::Test {
  protected:
    RunDriverTest() {
        // One tick of 1/64 s is 16777216 / 64 = 262144 whole counts, so the cast to an integer in
        // AdvanceSeconds drops nothing and ticks add up without drift.
        Counter.Hz = int64_t{1} << 24;
        Devices.AddDevice(0, 0x8010);
        Devices.AddDevice(1, 0x8040);
        // A raw 0.5 is reported as 5.00 V and 0.45 as 4.5 V, which is how the tests below bring a
        // channel out of its limits.
        Devices.Scan.fill(0.5);
        Plan = SettledPlan();
        Plan.PSCount = 1;
        Plan.Plan[0].Off = 1;
        Plan.RepeatCycleSecs = 2;
        Plan.CountdownTotalSecs = 4;
        Plan.ViewSpanSecs = Plan.TargetSpanSecs();
    }
    // Closes the driver while the fakes it works on still exist. Driver is null when a test never
    // called Make or has reset it.
    ~RunDriverTest() override {
        if (Driver) {
            Driver->Close("The test ended");
        }
    }

    // Each driver made in a test gets the same folder and journal path, which lets a later one
    // take up an earlier one's run. The date text is fixed, and the last service drops the
    // function handed to it without running it.
    void Make(TRunDriverOptions options = {}) {
        Driver = std::make_unique<TRunDriver>(
            TBenchSessionServices{Devices, Counter, Clock, Registry, Timers.Factory(),
                                  Folder.Path(), Folder / "run-journal.json",
                                  [](const TLocalTime&) { return std::string("3/14/2024"); },
                                  [](std::function<void()>) {}},
            options, Console);
    }
    // Moves the counter before each firing, so the handler sees the new time. The number of ticks
    // is rounded up: 4.1 s gives 263 ticks, or 4.109375 s, and 1.0 / 64 gives exactly one.
    void TickFor(double secs) {
        for (double done = 0; done < secs; done += 1.0 / 64) {
            Counter.AdvanceSeconds(1.0 / 64);
            Timers.TestTime().Fire();
        }
    }
    // Fires the recovery timer without moving the counter, so no refusal time builds up here. The
    // limit of 20 keeps a recovery that never finishes from hanging the test; the checks after the
    // call then fail instead.
    void RecoverAll() {
        for (int k = 0; k < 20 && Driver->Session().Recovering(); ++k) {
            Timers.RecoverTime().Fire();
        }
    }
    // The relay recovery's ticks for secs of counter time, one a second.
    void RecoverFor(int secs) {
        for (int k = 0; k < secs; ++k) {
            Counter.AdvanceSeconds(1);
            Timers.RecoverTime().Fire();
        }
    }
    // Gives nullopt without complaint when there is nothing to read, which a test may expect once
    // a run is finished. A journal that was read but not understood fails the test with its fault.
    std::optional<TRunJournal> Journal() const {
        const std::optional<TJournalRead> read = ReadJournalFile(Folder / "run-journal.json", 8);
        if (read && !read->Journal) {
            ADD_FAILURE() << read->Fault;
        }
        return read ? read->Journal : std::nullopt;
    }
    // The report the run left, once the writer has made it.
    std::optional<TJson> Report() {
        // The wait must come before the folder is listed, or the report might not be there yet.
        EXPECT_TRUE(Driver->WaitWritten(10s));
        for (const auto& entry : std::filesystem::directory_iterator(Folder.Path())) {
            // The journal in the same folder also ends in .json, so the name has to begin with
            // "Report " as well.
            if (entry.path().extension() == ".json" &&
                entry.path().filename().string().rfind("Report ", 0) == 0) {
                std::string error;
                return TJson::Parse(testkit::ReadWholeFile(entry.path().string()), error);
            }
        }
        return std::nullopt;
    }
    // Searches the log lines and leaves notes and status lines out, so a text told as a note does
    // not count here.
    bool Told(const std::string& text) const {
        for (const std::string& line : Console.Lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    TFakeDeviceLibrary Devices;
    TFakeCounter Counter;
    TFakeClock Clock;
    TMemoryRegistryStore Registry;
    TManualTimers Timers;
    testkit::TScratchFolder Folder;
    TKeptConsole Console;
    TTestPlan Plan;
    // Declared last and therefore destroyed first, before the fakes and the console it was built
    // with.
    std::unique_ptr<TRunDriver> Driver;
};

// The second argument says whether the plan was carried out. False turns both 0 and 1 into 7, but
// a halt keeps its 2.
TEST(RunExitCodes, HowARunEndsGivesItsCode) {
    EXPECT_EQ(RunExitCode(ecTimeUp, true), 0);
    EXPECT_EQ(RunExitCode(ecOperator, true), 1);
    EXPECT_EQ(RunExitCode(ecAtHalt, true), 2);
    EXPECT_EQ(RunExitCode(ecTimeUp, false), 7) << "the relay board missed switches of the plan";
    EXPECT_EQ(RunExitCode(ecOperator, false), 7);
    EXPECT_EQ(RunExitCode(ecAtHalt, false), 2) << "a halt that ends the run is its story";
}

TEST_F(RunDriverTest, ARunToItsTimeTellsEachRowAndEventAndEndsWith0) {
    Make();
    ASSERT_EQ(Driver->Start(Plan), std::nullopt);
    EXPECT_EQ(Driver->Check(), std::nullopt);
    // Goes just past the plan's 4 s, which is two cycles of 2 s and gives the two log rows counted
    // below.
    TickFor(4.1);
    EXPECT_EQ(Driver->Check(), exEndedByTime);
    EXPECT_EQ(Driver->EndText(), "Ended by time.");
    // The start, two rows and the end make at least four lines. The assertion also guards front()
    // and Lines[1] against an empty list.
    ASSERT_GE(Console.Lines.size(), 4u);
    // The fake clock stands still at 09:05:07, so the time at the head of the line does not depend
    // on how long the run has ticked.
    EXPECT_EQ(Console.Lines.front(),
              "2024-03-14 09:05:07 run 0:00:00 cycles 0 Started: Cycle 0:00:02, overall 0:00:04, "
              "1 relay, customer \"\", reference \"\"");
    EXPECT_TRUE(Told(" run 0:00:00 left 0:00:04 cycles 0  PS1 5.00 ok")) << Console.Lines[1];
    EXPECT_TRUE(Told("Ended by time: Overall time 0:00:04, 2 log rows"));
    EXPECT_TRUE(Console.Notes.empty());
}

TEST_F(RunDriverTest, CtrlCEndsAsEndDoesOpeningTheRelaysFirstAndEndsWith1) {
    Make();
    ASSERT_EQ(Driver->Start(Plan), std::nullopt);
    TickFor(0.5);
    // A closed relay is a cleared bit: 0xFE has bit 0 clear for PS1, and 0xFF is all open. Half a
    // second in, PS1 is within its closed first second.
    ASSERT_EQ(Driver->Session().Bench().RelayOut, 0xFE);
    Driver->EndRequested("SIGINT (Ctrl-C)");
    EXPECT_EQ(Console.Notes.back(), "Ending the run (SIGINT (Ctrl-C)): opening the relays...");
    EXPECT_TRUE(Driver->Session().Recovering());
    // Asking again while the relays are being opened neither hurries nor restarts the end; it
    // brings a different note.
    Driver->EndRequested("SIGINT (Ctrl-C)");
    EXPECT_EQ(Console.Notes.back(),
              "The relays are still being opened, one a second; the program "
              "ends once they are all open.");
    EXPECT_EQ(Driver->Check(), std::nullopt) << "not before the relays are open";
    RecoverAll();
    EXPECT_EQ(Driver->Check(), exEndedByOperator);
    EXPECT_EQ(Driver->Session().Bench().RelayOut, 0xFF);
    // Looks at the word the board received, besides the one the session believes it has set.
    EXPECT_EQ(Devices.CallsOf(dcWriteAll).back().Word, 0xFF);
    EXPECT_TRUE(Told("Relays opened: Relay word 0xFE (PS1 closed) to 0xFF (all open)"));
    EXPECT_TRUE(Told("Ended by operator"));
    EXPECT_EQ(Driver->EndText(), "Ended by the operator (SIGINT (Ctrl-C)); the relays are open.");
}

TEST_F(RunDriverTest, AHaltEndsTheRunOnceTheRelaysAreOpenAndEndsWith2) {
    Make();
    ASSERT_EQ(Driver->Start(Plan), std::nullopt);
    TickFor(0.6);
    // 4.5 V is below the lower limit of 4.9 V. PS1 has to be closed for this, so it happens at
    // about 0.6 s, before the relay opens at 1 s, and one more tick is enough to halt.
    Devices.Scan[0] = 0.45;
    TickFor(1.0 / 64);
    ASSERT_TRUE(Driver->Session().Halted());
    EXPECT_EQ(Driver->Check(), std::nullopt) << "the halt's recovery goes first";
    RecoverAll();
    EXPECT_EQ(Driver->Check(), exHalted);
    EXPECT_FALSE(Driver->Session().Running());
    EXPECT_EQ(Driver->Session().Bench().RelayOut, 0xFF);
    EXPECT_EQ(Driver->EndText(),
              "Halted: PS1, expected 5V, got 4.5V. The run ended with the relays open.");
    EXPECT_TRUE(Told("Halted PS1: PS1, expected 5V, got 4.5V, limits 4.9V to 5.1V"));
    // Nobody acted: the program ended the run at its halt.
    EXPECT_TRUE(Told("Ended at halt"));
    EXPECT_FALSE(Told("Ended by operator"));
    const std::optional<TJson> report = Report();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Find("HowEnded")->AsString(), "halt");
}

// A resume request gets a different answer in each state: refused with a note while the run is
// going, refused while the relays are being opened, and accepted once they are open and the halt
// has been told.
TEST_F(RunDriverTest, OnHaltWaitHoldsTheRunUntilAResumeRequest) {
    Make({ohWait, omPlain, 0});
    ASSERT_EQ(Driver->Start(Plan), std::nullopt);
    Driver->ResumeRequested();
    EXPECT_EQ(Console.Notes.back(), "Resume: the run is not halted");
    TickFor(0.6);
    Devices.Scan[0] = 0.45;
    TickFor(1.0 / 64);
    Driver->ResumeRequested();
    EXPECT_EQ(Console.Notes.back(),
              "Resume: the relays are still being opened; ask again once they are open");
    RecoverAll();
    // Check is called over and over while the run waits, so it must not repeat the halt note. The
    // count of 3 below is the two refused resumes plus that one note.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Driver->Check(), std::nullopt);
    }
    EXPECT_TRUE(Driver->Session().Halted());
    EXPECT_EQ(Console.Notes.back(),
              "Halted: PS1, expected 5V, got 4.5V. The relays are open; "
              "SIGUSR1 resumes the run, Ctrl-C ends it.");
    EXPECT_EQ(Console.Notes.size(), 3u) << "the halt is told once";
    // The voltage is put right before resuming, so that the reading which caused the halt does not
    // cause another.
    Devices.Scan[0] = 0.5;
    Driver->ResumeRequested();
    EXPECT_FALSE(Driver->Session().Halted());
    EXPECT_TRUE(Told("Resumed: Run time kept"));
    // The run time from before the halt, about 0.6 s, is kept, so 4 s more is enough to reach the
    // end of the plan.
    TickFor(4);
    EXPECT_EQ(Driver->Check(), exEndedByTime);
}

// Every relay write fails: the run goes to its time, but its plan was never carried out, which
// its end, its report and its exit code say.
TEST_F(RunDriverTest, ARunWhoseRelayWritesAllFailEndsWith7AndSaysSo) {
    // Fails from the very first write with code 5, for far more calls than a run of 4 s makes.
    Devices.FailCall(dcWriteAll, 1, 5, 1000000);
    Make();
    ASSERT_EQ(Driver->Start(Plan), std::nullopt);
    TickFor(4.1);
    EXPECT_EQ(Driver->Check(), exPlanNotCarriedOut);
    EXPECT_EQ(Driver->EndText(),
              "Ended by time. The relay board did not carry out the plan: 2 relay switches of the "
              "plan never reached the relay board.");
    EXPECT_TRUE(
        Told("Plan not carried out: 2 relay switches of the plan never reached the relay "
             "board"));
    const std::optional<TJson> report = Report();
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->Find("PlanCarriedOut")->AsBool());
    EXPECT_EQ(report->Find("MissedSwitches")->AsNumber(), 2);
}

// The relay board refuses to open PS1 at End: after half a minute the program says which relay
// may still be closed; asked again, it ends without it, and its journal keeps the end for the
// next start, which opens the relay and finishes the run with its report.
TEST_F(RunDriverTest, ARelayBoardThatWillNotOpenIsToldAndTheNextStartFinishesTheEnd) {
    Make();
    ASSERT_EQ(Driver->Start(Plan), std::nullopt);
    TickFor(0.5);
    ASSERT_EQ(Driver->Session().Bench().RelayOut, 0xFE);
    // Calls are counted from the start of the test, so the count so far plus one is the next
    // write. The write that closed PS1 has already succeeded, which leaves that relay really
    // closed.
    Devices.FailCall(dcWriteAll, Devices.CallCount(dcWriteAll) + 1, 5, 1000);
    Driver->EndRequested("SIGINT (Ctrl-C)");
    RecoverFor(10);
    Driver->EndRequested("SIGINT (Ctrl-C)");
    EXPECT_EQ(Console.Notes.back(),
              "The relay board refuses to open the relays; they are tried again every second. "
              "Once it has refused for half a minute, asking again ends the program without "
              "them.");
    EXPECT_EQ(Driver->Check(), std::nullopt);
    EXPECT_FALSE(Told("Relays may be closed"));
    // With the 10 s before, this makes 31 s of refusal, past the half minute after which the
    // warning is given and a further request may end the program.
    RecoverFor(21);
    EXPECT_TRUE(
        Told("Relays may be closed: PS1 may still be closed: the relay board has refused "
             "to open it for 0:00:30 (Error 5 writing to relays(will retry).)"));
    Driver->EndRequested("SIGINT (Ctrl-C)");
    EXPECT_EQ(Driver->Check(), exRelaysMayBeClosed);
    EXPECT_EQ(Driver->EndText(),
              "Ended without the relays open (SIGINT (Ctrl-C)): PS1 may still be closed. The run's "
              "end waits in its journal: the next start opens them and finishes it.");
    Driver->Close("quillon-run ended");
    // The first driver is gone before the journal is read, as if the program had ended, so the
    // second one has nothing but the file to go on.
    Driver.reset();
    const std::optional<TRunJournal> kept = Journal();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->State, jsEnding);
    EXPECT_EQ(kept->RelayWord, 0xFE);

    // A new library in the same object clears the scripted failures, the counts and the call log.
    // The last write checked below therefore comes from the second driver.
    Devices = TFakeDeviceLibrary();
    Devices.AddDevice(0, 0x8010, 0xFE);  // PS1 still closed, as the board left it
    Devices.AddDevice(1, 0x8040);
    Make();
    ASSERT_EQ(Driver->Resume(*kept), std::nullopt);
    RecoverAll();
    EXPECT_EQ(Driver->Check(), exEndedByOperator);
    EXPECT_EQ(Driver->EndText(), "Ended by the operator; the relays are open.");
    EXPECT_EQ(Devices.CallsOf(dcWriteAll).back().Word, 0xFF);
    EXPECT_TRUE(Told("Ended by operator"));
    const std::optional<TJson> report = Report();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Find("HowEnded")->AsString(), "operator");
    EXPECT_FALSE(Journal()) << "the end is done: nothing is left to go on from";
}

// Ctrl-C while the relays are opened before the run begins: the run never starts.
TEST_F(RunDriverTest, CtrlCBeforeTheRunBeganDropsTheStart) {
    // The board reports PS1 closed before the run, so Start accepts the plan but has to open the
    // relay first.
    Devices.SetReadBack(0, 0xFE);
    Make();
    ASSERT_EQ(Driver->Start(Plan), std::nullopt);
    ASSERT_TRUE(Driver->Session().Recovering());
    Driver->EndRequested("SIGINT (Ctrl-C)");
    RecoverAll();
    // Ticks on after the relays are open, to show that the dropped start does not begin late.
    TickFor(1);
    EXPECT_EQ(Driver->Check(), exEndedByOperator);
    EXPECT_EQ(Driver->EndText(),
              "Ended before the run began (SIGINT (Ctrl-C)); the relays are open.");
    EXPECT_FALSE(Driver->Session().Running());
    for (const TFakeCall& call : Devices.CallsOf(dcWriteAll)) {
        EXPECT_EQ(call.Word, 0xFF) << "a relay was closed";
    }
    EXPECT_FALSE(Told("Started"));
}

// SIGTERM or SIGHUP: the program stops at once and the run waits in its journal.
TEST_F(RunDriverTest, AnInterruptionLeavesTheRunToItsJournalAndEndsWith9) {
    Make();
    ASSERT_EQ(Driver->Start(Plan), std::nullopt);
    TickFor(0.5);
    Driver->InterruptRequested("SIGTERM (a shutdown, a logout or a kill)");
    // No recovery ticks come first: unlike an end by the operator, an interruption gives its code
    // at once and leaves PS1 closed.
    EXPECT_EQ(Driver->Check(), exInterrupted);
    EXPECT_EQ(Driver->EndText(),
              "Interrupted (SIGTERM (a shutdown, a logout or a kill)): the run waits in its "
              "journal; start --resume goes on with it.");
    Driver->Close("quillon-run ended");
    const std::optional<TRunJournal> kept = Journal();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->State, jsInterrupted);
    EXPECT_EQ(kept->Reason, "SIGTERM (a shutdown, a logout or a kill)");
    EXPECT_EQ(Devices.CallsOf(dcWriteAll).back().Word, 0xFE) << "nothing sent to the boards";
}

TEST_F(RunDriverTest, AMissingBoardEndsWith5BeforeAnythingStarts) {
    // A failing GetDevices returns its code as the mask, here 1, with a single bit set although
    // two boards were added.
    Devices.FailCall(dcGetDevices, 1, 1);
    Make();
    EXPECT_EQ(Driver->Start(Plan), exNoDevice);
    ASSERT_EQ(Console.Notes.size(), 1u);
    EXPECT_EQ(Console.Notes[0].rfind("Device not found: Detected: ", 0), 0u) << Console.Notes[0];
    EXPECT_EQ(Devices.CallCount(dcSetConfig), 0u);
}

TEST_F(RunDriverTest, OnATerminalTheStatusLineFollowsTheRunAndRowsAreNotPrinted) {
    Make({ohEnd, omStatusLine, 0});
    ASSERT_EQ(Driver->Start(Plan), std::nullopt);
    TickFor(2.6);
    Driver->Check();
    ASSERT_FALSE(Console.Statuses.empty());
    // At 2.6 s the second cycle is 0.6 s old, so one cycle is complete and PS1 is closed again and
    // reads 5.00.
    EXPECT_EQ(Console.Statuses.back(),
              "Running  0:00:02 of 0:00:04  left 0:00:02  cycles 1  PS1 5.00 ok");
    EXPECT_FALSE(Told(" left ")) << "rows show in the status line only";
    EXPECT_TRUE(Told("Started"));
}

}  // namespace
}  // namespace quillon
