/*
 * Checks how the recorder turns what happens around a run into events, and when it keeps quiet.
 * The tests set the fake clock, the fake counter and the run's state, call the recorder and
 * compare what reached the sink. Failures, detections and file reports that repeat are told when
 * something changes, so the order of calls in a test decides what is expected. Changes of the
 * customer and reference texts wait in the recorder until the counter shows a quiet time, another
 * event comes or it is flushed.
 */
#include "run/record/RunRecorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/common/FakeServices.h"
#include "tests/common/KeptRecord.h"

namespace quillon {
namespace {

class RunRecorderTest : public testing::Test {
  protected:
    // Gives one text an event: its name, the relay and the detail, with bars between them.
    std::vector<std::string> Told() const { return Sink.Told(); }

    TFakeClock Clock;
    TFakeCounter Counter;
    TRunState Run;
    bool Active = false;
    TKeptRecord Sink;
    // Declared last because it is built from the members above. It sees their later changes: the
    // tests move the clock and set Active when it already exists.
    TRunRecorder Recorder{
        TRunRecorderContext{Clock, Counter, Run, [this] { return Active; }, Sink}};
};

TEST_F(RunRecorderTest, EventsCarryTheRunTimeAndCyclesOnlyInsideARun) {
    Run.OverallSecs = 3599.99;
    Run.CyclesDone = 4;
    // Active is still false, so this event gets no run time although the run's clock holds one.
    Recorder.Record(reTare, "outside");
    Active = true;
    Clock.Time.Second = 8;
    Recorder.Record(rePaused, "inside", "PS1");
    ASSERT_EQ(Sink.Events.size(), 2u);
    EXPECT_EQ(Sink.Events[0].RunSecs, std::nullopt);
    EXPECT_EQ(Sink.Events[0].Time.Second, 7);
    EXPECT_EQ(Sink.Events[1].RunSecs, 3599) << "whole seconds gone by, not rounded up";
    EXPECT_EQ(Sink.Events[1].CyclesDone, 4);
    EXPECT_EQ(Sink.Events[1].Time.Second, 8);
    EXPECT_EQ(Told(), (std::vector<std::string>{"Tare||outside", "Paused|PS1|inside"}));
}

// A write or scan tried again at every tick is told when it starts failing, when its error
// changes and when it works again; the two calls keep apart.
TEST_F(RunRecorderTest, CallsFailingTickAfterTickAreToldAtTheStartAtAChangeAndAtTheEnd) {
    const std::string w31 = "Error 31 writing to relays(will retry).";
    const std::string w5 = "Error 5 writing to relays(will retry).";
    const std::string scan = "Error 1167 reading from A/D (will retry).";
    // A success with no failure before it tells nothing.
    Recorder.CallWorked(rcRelayWrite);
    for (int i = 0; i < 3; ++i) {
        Recorder.CallFailed(rcRelayWrite, w31);
        Recorder.CallFailed(rcADScan, scan);
    }
    // A new error text is told at once, but the count runs on: 3 failures with the old text and 2
    // with this one make 5.
    Recorder.CallFailed(rcRelayWrite, w5);
    Recorder.CallFailed(rcRelayWrite, w5);
    Recorder.CallWorked(rcRelayWrite);
    Recorder.CallWorked(rcRelayWrite);
    Recorder.CallFailed(rcADScan, scan);
    Recorder.CallWorked(rcADScan);
    // The success before it ended the first streak, so the same error is told again and counted
    // from 1.
    Recorder.CallFailed(rcRelayWrite, w5);
    Recorder.CallWorked(rcRelayWrite);
    EXPECT_EQ(Told(), (std::vector<std::string>{
                          "Device error||" + w31,
                          "Device error||" + scan,
                          "Device error||" + w5,
                          "Device OK||Relay writes work again after 5 failed writes",
                          "Device OK||A/D scans work again after 4 failed scans",
                          "Device error||" + w5,
                          "Device OK||Relay writes work again after 1 failed write",
                      }));
}

// The failures of a run that ended while they lasted belong to that run.
TEST_F(RunRecorderTest, ANewRunTellsItsFirstFailureAgain) {
    const std::string scan = "Error 1167 reading from A/D (will retry).";
    Recorder.CallFailed(rcADScan, scan);
    // Closes the open failure: otherwise the next failed scan would be silent and the last text
    // would count 2.
    Recorder.Started(TTestPlan{});
    Recorder.CallFailed(rcADScan, scan);
    Recorder.CallWorked(rcADScan);
    const std::vector<std::string> told = Told();
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[0], "Device error||" + scan);
    // Only the beginning is compared; 0:15:00 is the cycle of a default plan.
    EXPECT_EQ(told[1].rfind("Started||Cycle 0:15:00", 0), 0u) << told[1];
    EXPECT_EQ(told[2], "Device error||" + scan);
    EXPECT_EQ(told[3], "Device OK||A/D scans work again after 1 failed scan");
}

TEST_F(RunRecorderTest, DetectionIsToldWhenItMissesABoardAndWhenBothAreBack) {
    const std::string both = "Detected:\r\nRelays @ 0\r\nA/D @ 1";
    const std::string noAD = "Detected:\r\nRelays @ 0\r\nNO A/D";
    const std::string none = "Detected:\r\nNO Relays\r\nNO A/D";
    // Both boards found at the start is no news. After that a result is told when it differs from
    // the one before, and repeats are silent.
    Recorder.Detected(both, true);
    Recorder.Detected(noAD, false);
    Recorder.Detected(noAD, false);
    Recorder.Detected(none, false);
    Recorder.Detected(both, true);
    Recorder.Detected(both, true);
    EXPECT_EQ(Told(), (std::vector<std::string>{
                          "Device error||Detected: Relays @ 0, NO A/D",
                          "Device error||Detected: NO Relays, NO A/D",
                          "Device OK||Detected: Relays @ 0, A/D @ 1",
                      }));
}

// A failing file says so once; the row that goes in again tells how many were lost. The
// events file's own failures cannot go into it.
TEST_F(RunRecorderTest, FileReportsAreToldOncePerRunOfFailures) {
    Recorder.FileReported(rfLog, false, "Error writing log file L: full");
    Recorder.FileReported(rfLog, false, "Error writing log file L: full");
    Recorder.FileReported(rfEvents, false, "Error writing log file E: full");
    Recorder.FileReported(rfLog, true, "Logging resumed in L; 2 rows could not be written.");
    Recorder.FileReported(rfEvents, true, "Logging resumed in E; 1 row could not be written.");
    // The flag is true as for a row that went in, yet a file cut short is told as a log error, not
    // as logging resumed.
    Recorder.FileReported(rfLog, true, "Log file L was cut short; rows go on in L_1.");
    Recorder.FileReported(rfEvents, true, "Log file E was cut short; rows go on in E_1.");
    EXPECT_EQ(Told(), (std::vector<std::string>{
                          "Log error||Error writing log file L: full",
                          "Log resumed||Logging resumed in L; 2 rows could not be written.",
                          "Log resumed||Logging resumed in E; 1 row could not be written.",
                          "Log error||Log file L was cut short; rows go on in L_1.",
                          "Log error||Log file E was cut short; rows go on in E_1.",
                      }));
}

class SettingsNoteTest : public RunRecorderTest {
  protected:
    void SetUp() override {
        // Started takes these texts as the ones that later changes are compared with. Its own
        // event is then cleared, so the tests see only what follows.
        Plan.CustomerStr = "A";
        Plan.RefNumStr = "R";
        Active = true;
        Recorder.Started(Plan);
        Sink.Events.clear();
    }
    // A keystroke in the customer field: the text changes, the settings are saved.
    void Type(const std::string& text, double secsLater = 0.25) {
        // Moves three times on: the counter measures the quiet time, while the run's seconds and
        // the clock give the event its stamp.
        Counter.AdvanceSeconds(secsLater);
        Run.OverallSecs += secsLater;
        ++Clock.Time.Second;
        Plan.CustomerStr = text;
        Recorder.SettingsSaved(Plan);
    }
    void Wait(double secs) {
        // Quiet time alone sends nothing; the tick is what looks at the counter.
        Counter.AdvanceSeconds(secs);
        Recorder.Tick();
    }

    TTestPlan Plan;
};

TEST_F(SettingsNoteTest, TypingIsToldOnceTheTextIsLeftAloneStampedWithTheLastSave) {
    Type("AB");
    Type("ABC");
    // A pause of 1.5 s is still inside the 2 s of quiet, so the three saves make one change. The
    // run time at the last save is 0.25 + 0.25 + 1.5 = 2 s.
    Type("ABCD", 1.5);
    Wait(1.99);
    EXPECT_TRUE(Sink.Events.empty()) << "still typing, as far as anyone knows";
    Wait(0.01);
    ASSERT_EQ(Told(), std::vector<std::string>{"Settings saved||Customer \"A\" to \"ABCD\""});
    EXPECT_EQ(Sink.Events[0].Time.Second, 10) << "the clock at the last save";
    EXPECT_EQ(Sink.Events[0].RunSecs, 2);
    Wait(10);
    EXPECT_EQ(Sink.Events.size(), 1u);

    // The note already told has moved the starting point: this change is told from "ABCD", not
    // from "A".
    Type("ABCDE");
    Recorder.Record(rePaused, "");
    Plan.RefNumStr = "R2";
    Recorder.SettingsSaved(Plan);
    Recorder.Flush();
    EXPECT_EQ(Told(), (std::vector<std::string>{
                          "Settings saved||Customer \"A\" to \"ABCD\"",
                          "Settings saved||Customer \"ABCD\" to \"ABCDE\"",
                          "Paused||",
                          "Settings saved||Reference \"R\" to \"R2\"",
                      }))
        << "a change still waiting goes before the next event, and out at the close";
}

TEST_F(SettingsNoteTest, TextTypedAndTypedBackTellsNothing) {
    // The text last told is compared with the text now, not one keystroke with the next, so a
    // change undone in time leaves nothing to tell.
    Type("AB");
    Type("A");
    Wait(5);
    Recorder.Flush();
    EXPECT_TRUE(Sink.Events.empty());
}

}  // namespace
}  // namespace quillon
