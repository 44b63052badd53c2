#include "run/RunTrend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "run/BenchSession.h"
#include "run/NoRunWindow.h"
#include "run/record/RunJournal.h"
#include "tests/common/FakeDeviceLibrary.h"
#include "tests/common/FakeServices.h"
#include "tests/common/ManualTimers.h"
#include "tests/common/MemoryRegistryStore.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SessionProbe.h"
#include "tests/common/SettledPlan.h"

namespace quillon {
namespace {

// A session with two relays of the default plan on the fake devices: PS1 closes at second 0,
// PS2 at second 1, each read 0.5 s after the relays last switched. Ticks come every 1/64 s,
// exactly.
class RunTrendTest : public testing::Test {
  protected:
    RunTrendTest() {
        Counter.Hz = int64_t{1} << 24;
        Devices.AddDevice(0, 0x8010);
        Devices.AddDevice(1, 0x8040);
        Devices.Scan.fill(0.5);
        Devices.Scan[1] = 0.502;
        Session = std::make_unique<TBenchSession>(
            TBenchSessionServices{Devices, Counter, Clock, Registry, Timers.Factory(),
                                  Folder.Path(), Folder.Path() + "/run-journal.json",
                                  [](const TLocalTime&) { return "14.03.2024"; },
                                  [](std::function<void()>) {}},
            Window);
        TTestPlan& Plan = TBenchSessionProbe(*Session).Plan();
        Plan = SettledPlan();
        Plan.PSCount = 2;
        Session->Redetect();
    }
    ~RunTrendTest() override { Session->Close("The test ended"); }

    void Tick() {
        Counter.AdvanceSeconds(1.0 / 64);
        Timers.TestTime().Fire();
    }
    void TickFor(double Secs) {
        for (double Done = 0; Done < Secs; Done += 1.0 / 64) {
            Tick();
        }
    }
    void RecoverAll() {
        for (int k = 0; k < 20 && Session->Recovering(); ++k) {
            Timers.RecoverTime().Fire();
        }
    }
    const TTrendData& Trend() const { return Session->Trend().Data(); }
    // A lane's readings by quarter seconds from From.
    std::vector<TTrendSummary> Quarters(int32_t Lane, double From, size_t Count) const {
        std::vector<TTrendSummary> Out(Count);
        Trend().Columns(Lane, From, 0.25, Out);
        return Out;
    }

    TFakeDeviceLibrary Devices;
    TFakeCounter Counter;
    TFakeClock Clock;
    TMemoryRegistryStore Registry;
    TManualTimers Timers;
    testkit::TScratchFolder Folder;
    TNoRunWindow Window;
    std::unique_ptr<TBenchSession> Session;
};

TEST_F(RunTrendTest, KeepsTheReadingsTheRunComparesOfTheClosedRelaysOnly) {
    TBenchSessionProbe(*Session).Plan().CustomerStr = "ACME";
    TBenchSessionProbe(*Session).Plan().RefNumStr = "R-17";
    Clock.Time = {2027, 1, 2, 8, 54, 14, 0};
    ASSERT_TRUE(Session->Start());
    Clock.Time.Minute = 59;
    EXPECT_EQ(Trend().Facts().Customer, "ACME");
    EXPECT_EQ(Trend().Facts().Reference, "R-17");
    ASSERT_TRUE(Trend().Facts().Started);
    EXPECT_EQ(Trend().Facts().Started->Minute, 54) << "the run's start, not the clock now";
    TickFor(2.0);
    // The next 16 scans fail: those ticks keep nothing.
    Devices.FailCall(dcGetScanV, Devices.CallCount(dcGetScanV) + 1, 5, 16);
    TickFor(0.5);

    ASSERT_EQ(Trend().LaneCount(), 2);
    EXPECT_EQ(Trend().Lane(1).Name, "PS2");
    ASSERT_EQ(Trend().Lane(1).Bands.size(), 1u);
    EXPECT_EQ(Trend().Lane(1).Bands[0].TarV, 5);
    EXPECT_EQ(Trend().Lane(1).Bands[0].TolV, 0.1);
    const std::vector<TTrendSummary> PS1 = Quarters(0, 0, 10);
    const std::vector<TTrendSummary> PS2 = Quarters(1, 0, 10);
    // To 0.515 s PS1 settles; then it is read while PS2 is open; from 1 s both settle until
    // 1.5 s. Of the quarter from 2 s only its first tick's scan worked, of the next all but
    // the first's.
    const uint32_t Expected1[] = {0, 0, 15, 16, 0, 0, 16, 16, 1, 15};
    const uint32_t Expected2[] = {0, 0, 0, 0, 0, 0, 16, 16, 1, 15};
    for (size_t q = 0; q < 10; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(PS1[q].Count, Expected1[q]);
        EXPECT_EQ(PS2[q].Count, Expected2[q]);
    }
    EXPECT_DOUBLE_EQ(PS1[2].Mean(), 5.0);
    EXPECT_FLOAT_EQ(PS2[9].Max, 5.02);
    EXPECT_DOUBLE_EQ(Trend().EndSecs(), 2.5);
}

TEST_F(RunTrendTest, MarksTheRunsMomentsAndItsTimeGoesOnOverAReset) {
    ASSERT_TRUE(Session->Start());
    TickFor(2.0);
    Session->Pause();
    RecoverAll();
    Session->Resume();
    TickFor(1.6);  // the cycle from its start: both relays closed and settled
    Devices.Scan[1] = 0.45;
    Tick();
    ASSERT_TRUE(Session->Halted());
    const double HaltSecs = Session->Run().OverallSecs;
    RecoverAll();
    Session->Reset();
    EXPECT_EQ(Session->Run().OverallSecs, 0);
    Devices.Scan[1] = 0.502;
    TickFor(2.0);
    Devices.FailCall(dcGetScanV, Devices.CallCount(dcGetScanV) + 1, 7);
    Tick();

    struct TExpected {
        TTrendMarkKind Kind;
        double Secs;
        const char* Text;
    };
    const TExpected Expected[] = {
        {tmPause, 2.0, ""},
        {tmResume, 2.0, "Run time kept, the cycle starts again"},
        {tmHalt, HaltSecs, "PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V"},
        {tmReset, HaltSecs, "Run time back to 0:00:00, the cycle starts again"},
        // Told by the tick's scan, before its clocks advance.
        {tmDeviceError, HaltSecs + 2.0, "Error 7 reading from A/D (will retry)."},
    };
    const std::vector<TTrendMark>& Marks = Trend().Marks();
    ASSERT_EQ(Marks.size(), std::size(Expected));
    for (size_t m = 0; m < Marks.size(); ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(Marks[m].Kind, Expected[m].Kind);
        EXPECT_DOUBLE_EQ(Marks[m].Secs, Expected[m].Secs);
        EXPECT_EQ(Marks[m].Text, Expected[m].Text);
    }
    // The halting reading is kept; after the Reset the readings go on later, not from 0.
    std::vector<TTrendSummary> AtHalt(1);
    Trend().Columns(1, HaltSecs - 0.01, 0.02, AtHalt);
    EXPECT_FLOAT_EQ(AtHalt[0].Min, 4.5);
    const std::vector<TTrendSummary> AfterReset = Quarters(0, HaltSecs + 1.5, 2);
    EXPECT_GT(AfterReset[0].Count, 0u);
    EXPECT_GT(AfterReset[1].Count, 0u);

    // The end is marked once the relays are open; the next run begins a trend of its own.
    Session->End();
    RecoverAll();
    ASSERT_EQ(Trend().Marks().size(), std::size(Expected) + 1);
    EXPECT_EQ(Trend().Marks().back().Kind, tmEnd);
    EXPECT_EQ(Trend().Marks().back().Text.rfind("by the operator; Overall time ", 0), 0u)
        << Trend().Marks().back().Text;
    ASSERT_TRUE(Session->Start());
    EXPECT_TRUE(Trend().Marks().empty());
    EXPECT_EQ(Trend().EndSecs(), 0);
}

// The program's end took the readings kept so far with it: going on from the journal begins the
// trend again at the journal's run time, with the resumption marked.
TEST_F(RunTrendTest, ARunGoneOnWithAfterTheProgramsEndBeginsItsTrendWhereTheJournalLeftIt) {
    TTestPlan Plan = SettledPlan();
    Plan.PSCount = 2;
    Plan.CountdownTotalSecs = 7200;
    TRunState Left;
    Left.OverallSecs = 3600;
    Left.OverallLeftSecs = 3600;
    Left.CyclesDone = 5;
    Left.StartedAt = {2027, 1, 2, 7, 0, 0, 0};
    Session->ResumeInterrupted(JournalOf(Plan, Left, 0xFF, Clock.Now()));
    RecoverAll();
    TickFor(2.0);

    ASSERT_EQ(Trend().LaneCount(), 2);
    ASSERT_EQ(Trend().Marks().size(), 1u);
    const TTrendMark& Mark = Trend().Marks()[0];
    EXPECT_EQ(Mark.Kind, tmResume);
    EXPECT_DOUBLE_EQ(Mark.Secs, 3600);
    EXPECT_EQ(Mark.Text, "after the program's end; Run time 1:00:00 of 2:00:00, after cycle 5");
    ASSERT_TRUE(Trend().Facts().Started);
    EXPECT_EQ(Trend().Facts().Started->Hour, 7) << "the journal's start";
    EXPECT_EQ(Quarters(0, 0, 4)[0].Count, 0u);
    EXPECT_GT(Quarters(0, 3601.5, 1)[0].Count, 0u);
    EXPECT_NEAR(Trend().EndSecs(), 3602, 0.1);
}

}  // namespace
}  // namespace quillon
