/*
 * Drives a relay test run tick by tick against fake devices and clocks, and checks when it halts,
 * logs, wraps and ends. Start begins a run from the default plan or from one a lambda has altered,
 * Tick moves the counter (1/64 s unless given) and lets the run take a step, and Recover carries
 * out the relay opening that a halt or an end leaves pending. Scripted failures are placed by
 * device call number, so a failure in mid-run starts from CallCount + 1. Most steps are binary
 * fractions, whose sums are exact, so a limit falls on a known tick.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "run/RelayWords.h"
#include "support/TheseUtils.h"

#include "tests/window/RunFixture.h"

namespace quillon {
namespace {

class CycleTickTest : public RunTest {
  protected:
    // Data rows of today's log (the fake clock's day), header excluded.
    int LogRows() const {
        // The log has to be written out before its lines are counted. A missing or empty file
        // gives 0, so the header is subtracted only when a line was read.
        EXPECT_TRUE(F().WaitLogWritten());
        std::ifstream log(Folder + "/Log 2024.03.14.csv");
        int lines = 0;
        for (std::string line; std::getline(log, line);) {
            ++lines;
        }
        return lines == 0 ? 0 : lines - 1;
    }
};

TEST_F(CycleTickTest, ComparesOnlyHalfASecondAfterAWriteAndReportsAFault) {
    Devices.Scan[0] = 0.53;  // PS1 at 5.3 V, beyond 5 +- 0.1
    Start();
    for (int k = 1; k <= 32; ++k) {
        Tick();  // the first tick closes PS1; comparing waits until 1/64 + 0.5 s
    }
    EXPECT_FALSE(F().Run().Halted);
    // A clear bit is a closed relay: 0xFE closes PS1 alone, 0xFF leaves them all open.
    EXPECT_EQ(WordsWritten(), (std::vector<uint32_t>{0xFE}));
    // Tick 33 is at 33/64 s, exactly half a second after the write at 1/64 s.
    Tick();
    EXPECT_TRUE(F().Run().Halted);
    EXPECT_EQ(Report(), std::string("PS1, expected 5V, got 5.3V. Click Reset or Resume to clear "
                                    "this fault.") +
                            kResetting);
    EXPECT_EQ(F().Run().PendingAction, paReportHalt);
    EXPECT_TRUE(Recovering());
    Recover();
    EXPECT_EQ(Report(), "PS1, expected 5V, got 5.3V. Click Reset or Resume to clear this fault.");
    EXPECT_TRUE(ResetResumeEnabled());
}

TEST_F(CycleTickTest, FailedWritesKeepComparingOffAndRetryEveryTick) {
    Devices.Scan[0] = 0.53;
    // Error 9 on write calls 1 to 100 outlasts the 64 ticks. Had one early write succeeded, the
    // half second would have run out by tick 33 and 5.3 V would have halted the run.
    Devices.FailCall(dcWriteAll, 1, 9, 100);
    Start();
    for (int k = 0; k < 64; ++k) {
        Tick();
    }
    EXPECT_FALSE(F().Run().Halted);
    EXPECT_EQ(Devices.CallCount(dcWriteAll), 64u);
    EXPECT_EQ(USBReport(), "Error 9 writing to relays(will retry).");
    EXPECT_EQ(F().Bench().RelayOut, 0xFF);
}

TEST_F(CycleTickTest, ScanErrorIsReported) {
    Devices.FailCall(dcGetScanV, 1, 4);
    Start();
    Tick();
    EXPECT_EQ(USBReport(), "Error 4 reading from A/D (will retry).");
}

TEST_F(CycleTickTest, AReadingThatIsNotANumberIsAFault) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Ordered comparisons with NaN are false, so a check that only asks whether the deviation
    // exceeds the tolerance would let this reading pass.
    Devices.Scan[0] = kNaN;
    Start();
    for (int k = 1; k <= 33; ++k) {
        Tick();
    }
    EXPECT_TRUE(F().Run().Halted);
    EXPECT_EQ(Report(), std::string("PS1, expected 5V, got NaNV. Click Reset or Resume to clear "
                                    "this fault.") +
                            kResetting);
}

// The scans fail once PS1 is closed and settled; a failing scan leaves junk in the buffer,
// -9992.5 V once scaled, which must never be judged as a voltage.
TEST_F(CycleTickTest, FailedScansCompareNothingUntilTheyHaveFailedForASecond) {
    const std::string halted = ADFaultText(4);
    struct TCase {
        double Step;
        int TicksWithin;  // failing ticks that start the second; the next one ends it
    };
    // Counter time decides, not ticks: ticks 250 ms apart (a blocked message loop) fault at
    // the fifth, though the run's clocks moved by only 0.1 s each.
    for (const TCase c : {TCase{1.0 / 64, 64}, TCase{0.25, 4}}) {
        SCOPED_TRACE(c.Step);
        Start([](TTestPlan& plan) { plan.PSCount = 1; });
        // The first tick closes PS1 and the second, 0.6 s later, is past the settling half second,
        // so voltages are already being compared when the scans begin to fail.
        Tick(0.6);
        Tick(0.6);
        ASSERT_EQ(F().Bench().RelayOut, 0xFE);
        ASSERT_FALSE(F().Run().Halted);
        // The second runs from the first failing tick. At 1/64 s a tick, the 64th failure is only
        // 63/64 s later and the 65th completes it; at 0.25 s, the fourth is at 0.75 s and the
        // fifth at 1 s.
        Devices.FailCall(dcGetScanV, Devices.CallCount(dcGetScanV) + 1, 4, c.TicksWithin + 1);
        for (int k = 0; k < c.TicksWithin; ++k) {
            Tick(c.Step);
        }
        EXPECT_FALSE(F().Run().Halted) << Report();
        EXPECT_EQ(USBReport(), "Error 4 reading from A/D (will retry).");
        Tick(c.Step);
        EXPECT_TRUE(F().Run().Halted);
        EXPECT_EQ(Report(), halted + kResetting);
        EXPECT_EQ(F().Run().PendingAction, paReportHalt);
        Recover();
        EXPECT_EQ(F().Bench().RelayOut, 0xFF);
        EXPECT_EQ(Report(), halted);
        EXPECT_TRUE(ResetResumeEnabled());
    }
}

// With every relay open there is nothing to open first: the halt is whole at once, as a
// pause's is.
TEST_F(CycleTickTest, ASilentADBoardWithEveryRelayOpenHaltsAtOnce) {
    Start([](TTestPlan& plan) {
        plan.PSCount = 1;
        plan.Plan[0].Off = 1;
    });
    TickTo(2.0);
    ASSERT_EQ(F().Bench().RelayOut, 0xFF);
    Devices.FailCall(dcGetScanV, Devices.CallCount(dcGetScanV) + 1, 4, 100);
    // The bound of 100 ticks, about 1.56 s, leaves room for the failing second and keeps the loop
    // finite if no halt comes.
    for (int k = 0; k < 100 && !F().Run().Halted; ++k) {
        Tick();
    }
    ASSERT_TRUE(F().Run().Halted);
    EXPECT_EQ(Report(), ADFaultText(4));
    EXPECT_FALSE(Recovering());
    EXPECT_TRUE(ResetResumeEnabled());
}

TEST_F(CycleTickTest, AGoodScanOrAResumeStartsTheSecondOfFailingAnew) {
    Start([](TTestPlan& plan) { plan.PSCount = 1; });
    Tick(0.6);
    Tick(0.6);
    const uint32_t next = Devices.CallCount(dcGetScanV) + 1;
    Devices.FailCall(dcGetScanV, next, 4, 40);
    // Calls next to next + 39 fail, next + 40 succeeds, and 130 more fail: 65 up to the halt and
    // 65 after the resume. Without the good scan's restart, the halt would come 24 failing ticks
    // after it.
    Devices.FailCall(dcGetScanV, next + 41, 4, 65 + 64 + 1);  // one good scan between
    for (int k = 0; k < 40 + 1 + 64; ++k) {
        Tick();
    }
    EXPECT_FALSE(F().Run().Halted);
    Tick();
    ASSERT_TRUE(F().Run().Halted);
    Recover();
    // If the resume kept the old start of the second, the first failing tick after it would halt
    // the run again.
    C().ResumeButton->click();
    // Scans fail on: the halt and the recovery took no running time.
    for (int k = 0; k < 64; ++k) {
        Tick();
    }
    EXPECT_FALSE(F().Run().Halted);
    Tick();
    EXPECT_TRUE(F().Run().Halted);
    EXPECT_EQ(Report(), ADFaultText(4) + kResetting);
}

TEST_F(CycleTickTest, TareAndScalingApplyToEveryChannel) {
    Devices.Scan.fill(1.012);
    // The tare comes off the raw reading before the scaling by ten: (1.012 - 0.012) * 10 = 10.
    // Scaling first would give 10.12 - 0.012 = 10.108.
    Start([](TTestPlan& plan) { plan.ADTareV = 0.012; });
    Tick();
    for (double reading : F().Run().Readings) {
        EXPECT_NEAR(reading, 10.0, 1e-12);
    }
}

TEST_F(CycleTickTest, WrapCarriesTheOvershootAndCountsTheCycle) {
    Start([](TTestPlan& plan) {
        plan.RepeatCycleSecs = 20;
        plan.CountdownTotalSecs = 100;
    });
    // The step also stays below the tenth of a second to which a long gap is cut, so the clocks
    // follow it in full. After 213 steps they stand at 19.96875 s, just short of the wrap.
    const double step = 3.0 / 32;  // 214 steps reach 20.0625
    for (int k = 0; k < 213; ++k) {
        Tick(step);
    }
    EXPECT_EQ(F().Run().CyclesDone, 0);
    Tick(step);
    EXPECT_DOUBLE_EQ(F().Run().CycleSecs, 0.0625);
    EXPECT_EQ(F().Run().CyclesDone, 1);
    EXPECT_EQ(C().CompletedLabel->text(), "1 Cycles Completed");
    // The log point is second 8 of the cycle, and 0.0625 s of the new cycle has already passed.
    EXPECT_DOUBLE_EQ(F().Run().LogDueSecs, 8 - 0.0625);
    EXPECT_EQ(F().ProgressBar().Position(), 20);
}

TEST_F(CycleTickTest, LongBlockAdvancesTheClocksByATenthAndRefreshesEstimates) {
    Start();
    const QString before = C().DoneAllLabel->text();
    // The estimates use the wall clock, which Tick's counter does not replace, so the hour is
    // moved by hand.
    Clock.Time.Hour += 1;
    Tick(5.0);
    // 0.1f widened to double differs from 0.1 by about 1.5e-9, far more than EXPECT_DOUBLE_EQ
    // tolerates.
    EXPECT_DOUBLE_EQ(F().Run().OverallSecs, static_cast<double>(0.1f));
    EXPECT_NE(C().DoneAllLabel->text(), before);
}

TEST_F(CycleTickTest, RunEndsInTheFirstTickPastTheOverallTimeAfterItsDueLogRow) {
    Start([](TTestPlan& plan) {
        plan.PSCount = 1;  // PS1 0..16: its log point is second 8
        plan.RepeatCycleSecs = 20;
        plan.CountdownTotalSecs = 8;
    });
    // 127 steps reach 7.9375 s. The next lands on 8 s, where the log row and the end of the run
    // fall due together; ending first would lose the row.
    for (int k = 0; k < 127; ++k) {
        Tick(1.0 / 16);
    }
    EXPECT_EQ(LogRows(), 0);
    const size_t writes = WordsWritten().size();
    Tick(1.0 / 16);
    EXPECT_EQ(LogRows(), 1);
    EXPECT_EQ(WordsWritten().size(), writes) << "the last tick writes no relay word";
    EXPECT_EQ(Report(), "Stopping...");
    EXPECT_EQ(F().Run().PendingAction, paEnd) << "PS1 is still closed";
    Recover();
    ExpectIdle();
}

TEST_F(CycleTickTest, LogDivisorThreeLogsCyclesOneFourAndSeven) {
    Start([](TTestPlan& plan) {
        plan.PSCount = 1;
        plan.RepeatCycleSecs = 17;
        plan.CountdownTotalSecs = 17 * 8;
        plan.LogDivisor = 3;
    });
    std::vector<int> rowsAtCycleEnds;
    // A cycle is 17 * 16 = 272 ticks. Rows are added in cycles 1, 4 and 7, so the running count
    // rises at those cycle ends and stays level between them.
    for (int k = 1; k <= 17 * 8 * 16; ++k) {
        Tick(1.0 / 16);
        if (k % (17 * 16) == 0) {
            rowsAtCycleEnds.push_back(LogRows());
        }
    }
    EXPECT_EQ(rowsAtCycleEnds, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3}));
}

}  // namespace
}  // namespace quillon
