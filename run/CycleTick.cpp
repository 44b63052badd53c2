/*
 * Carries a run forward from one timer callback: it scans the voltages, advances the clocks, then
 * either switches relays or judges the readings. One counter reading per tick serves the clocks,
 * the scan failure limit and the settling time, so they agree with each other. A halted run is
 * still scanned and repainted, but its clocks and relays stand still. A failed scan does not stop
 * the timetable until failures have lasted a second; it only keeps the readings from being judged.
 */
#include "run/CycleTick.h"

#include <cmath>

#include "hardware/ADConfiguration.h"
#include "run/RelayWords.h"
#include "run/record/EventDetails.h"

namespace quillon {

namespace {

// The clocks advance by at most this much per tick: time the message loop was blocked is
// not made up.
constexpr float kMaxStepSecs = 0.1f;

}  // namespace

void TCycleTick::TestTimeTimer() {
    if (!X_.TestTime.Enabled() || X_.RecoverTime.Enabled()) {
        return;
    }
    X_.Recorder.Tick();
    TRunState& Run = X_.Run;
    // Cleared so that a scan that fails does not leave the last tick's voltages standing as new
    // ones.
    Run.Readings.fill(0.0);
    const uint32_t Scanned =
        X_.Devices.ADC_GetScanV(static_cast<uint32_t>(X_.Bench.ADDevice), Run.Readings.data());
    Run.ReadingsMeasured = Scanned == 0;
    if (Scanned != 0) {
        X_.Texts.SetUSBReport(ADReadErrorText(Scanned));
        X_.Recorder.CallFailed(rcADScan, ADReadErrorText(Scanned));
    } else {
        X_.Recorder.CallWorked(rcADScan);
    }
    for (double& Reading : Run.Readings) {
        Reading = ScaledADVolts(Reading, X_.Plan.ADTareV);
    }

    const int64_t Now = X_.Counter.Count();
    // The counts are subtracted as integers before the conversion, since a large counter value
    // would lose its low digits in a float. At 10,000,000 counts a second, 150,000 counts give
    // 0.015 s.
    float Step = static_cast<float>(static_cast<double>(Now - Run.LastCount) *
                                    static_cast<double>(X_.TickPeriod));
    // Moved on during a halt too, so the halted time does not arrive as one step on resuming.
    Run.LastCount = Now;
    bool Refresh = false;
    // After a gap of 0.4 s the clocks gain 0.1 s; the other 0.3 s is dropped, as LastCount has
    // already moved.
    if (Step > kMaxStepSecs) {
        Step = kMaxStepSecs;
        Refresh = true;
    }
    if (Run.Halted) {
        Refresh = true;
    } else {
        if (!AdvanceRun(Step, Refresh)) {
            return;
        }
        if (ScanFailedTooLong(Scanned, Now)) {
            X_.Recorder.Record(reHalted, ADNotAnsweringText(Scanned));
            Control_.Halt(ADFaultText(Scanned));
        } else {
            SwitchOrCompare(Now, Scanned == 0);
        }
    }
    if (Refresh) {
        X_.Window.UpdateDoneTimes();
    }
    X_.Window.RequestDiagramRepaint();
}

bool TCycleTick::AdvanceRun(float Step, bool& Refresh) {
    TRunState& Run = X_.Run;
    const TTestPlan& Plan = X_.Plan;
    Run.CycleSecs += Step;
    if (Run.LogArmed) {
        Run.LogDueSecs -= Step;
    }
    Run.OverallSecs += Step;

    // Rounded up, so 59.985 s left shows as 60 and zero appears only once the whole time has run.
    const auto Left = static_cast<int32_t>(std::ceil(Plan.CountdownTotalSecs - Run.OverallSecs));
    if (Left != Run.OverallLeftSecs) {
        Run.OverallLeftSecs = Left;
        X_.Window.UpdateCountdown();
    }
    X_.Window.SetProgressPosition(static_cast<int>(std::floor(Run.OverallSecs)));

    if (Run.CycleSecs >= Plan.RepeatCycleSecs) {
        // Subtracted rather than zeroed to keep the overshoot: 60.01 s in a 60 s cycle starts the
        // next at 0.01 s, so cycles do not drift.
        Run.CycleSecs -= Plan.RepeatCycleSecs;
        Refresh = true;
        // With a LogDivisor of 3, a row is armed at every third wrap.
        if (--Run.LogCountdown <= 0) {
            Run.LogCountdown = Plan.LogDivisor;
            Run.LogArmed = true;
        }
        // Counted from the new cycle's start: a log point at 12 s with 0.01 s already gone is due
        // in 11.99 s.
        Run.LogDueSecs = Run.LogPointSecs - Run.CycleSecs;
        ++Run.CyclesDone;
        X_.Window.SetCompletedText(CompletedText(Run.CyclesDone));
    }
    if (Run.LogArmed && Run.LogDueSecs <= 0) {
        Run.LogArmed = false;
        ++Run.LogRows;
        X_.Files.WriteLogRow(Plan, X_.Bench, Run, X_.Tally.TakeInterval());
        X_.Files.WriteJournal(Plan, X_.Bench, Run);
    }
    // Tested after the log point, so a row due on the last tick is still written.
    if (Run.OverallSecs >= Plan.CountdownTotalSecs) {
        Run.EndCause = ecTimeUp;
        Control_.EndRun();
        return false;
    }
    return true;
}

bool TCycleTick::ScanFailedTooLong(uint32_t Scanned, int64_t Now) {
    std::optional<int64_t>& Since = X_.Run.ScanFailingSince;
    if (Scanned == 0) {
        Since.reset();
        return false;
    }
    // The first failure only sets the mark. At 10,000,000 counts a second, a failure first seen at
    // 50,000,000 halts from 60,000,000 on, unless a good scan clears the mark between.
    if (!Since) {
        Since = Now;
    }
    // Counter time, not ticks: a tick late by a blocked message loop counts what it missed.
    return Now - *Since >= X_.Counter.Frequency();
}

void TCycleTick::SwitchOrCompare(int64_t Now, bool ReadingsValid) {
    TRunState& Run = X_.Run;
    uint16_t Wanted = WantedRelayWord(X_.Plan, Run.CycleSecs);
    // The plan moved on before the word it asked for reached the board.
    if (Run.BehindWord && *Run.BehindWord != Wanted) {
        Control_.GiveUpBehindWord();
    }
    if (Wanted == X_.Bench.RelayOut) {
        // A failed scan left no readings to judge: whatever the buffer holds is not a voltage.
        if (ReadingsValid && Now >= Run.SettleUntil) {
            X_.Trend.Readings(Run.Readings, Wanted);
            X_.Tally.Readings(Run.Readings, Wanted);
            if (const uint16_t Faults = FaultWord(X_.Plan, Run.Readings, Wanted)) {
                ReportVoltageFault(Faults);
            }
        }
        return;
    }
    const uint32_t Code =
        X_.Devices.DIO_WriteAll(static_cast<uint32_t>(X_.Bench.RelayDevice), &Wanted);
    if (Code != 0) {
        X_.Texts.SetUSBReport(RelayWriteErrorText(Code));
        X_.Recorder.CallFailed(rcRelayWrite, RelayWriteErrorText(Code));
        // RelayOut stays as it was, so the next tick finds the difference again and retries.
        Run.BehindWord = Wanted;
        return;
    }
    Run.BehindWord.reset();
    X_.Recorder.CallWorked(rcRelayWrite);
    // Needs the old word as well as the new, so it precedes the assignment below.
    X_.Tally.Switched(X_.Bench.RelayOut, Wanted);
    X_.Bench.RelayGoal = X_.Bench.RelayOut = Wanted;
    Run.SettleUntil = Now + X_.HalfSecondTicks;
    X_.Files.WriteJournal(X_.Plan, X_.Bench, Run);
}

void TCycleTick::ReportVoltageFault(uint16_t Faults) {
    for (int32_t i = 0; i < kRelayCount; ++i) {
        // A Faults word of 5 records relays 0 and 2 separately, then halts once with a text for
        // both.
        if ((Faults & (1u << i)) != 0) {
            X_.Recorder.Record(reHalted, RelayFaultDetail(X_.Plan, X_.Run.Readings, i),
                               X_.Plan.Plan[i].Name);
        }
    }
    Control_.Halt(FaultText(X_.Plan, X_.Run.Readings, Faults));
}

}  // namespace quillon
