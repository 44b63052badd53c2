#include <cmath>

#include "hardware/ADConfiguration.h"
#include "run/RelayWords.h"
#include "run/RunControl.h"

namespace quillon {

namespace {

// The clocks advance by at most this much per tick: time the message loop was blocked is
// not made up.
constexpr float kMaxStepSecs = 0.1f;

}  // namespace

void TRunControl::TestTimeTimer() {
    if (!X.Window.TestTimeEnabled() || X.Window.RecoverTimeEnabled()) {
        return;
    }
    X.Window.ShowLogReport();
    X.Recorder.Tick();
    TRunState& run = X.Run;
    run.Readings.fill(0.0);
    const uint32_t scanned =
        X.Devices.ADC_GetScanV(static_cast<uint32_t>(X.Bench.ADDevice), run.Readings.data());
    run.ReadingsMeasured = scanned == 0;
    if (scanned != 0) {
        X.Window.SetUSBReport(ADReadErrorText(scanned));
        X.Recorder.CallFailed(rcADScan, ADReadErrorText(scanned));
    } else {
        X.Recorder.CallWorked(rcADScan);
    }
    for (double& reading : run.Readings) {
        reading = ScaledADVolts(reading, X.Plan.ADTareV);
    }

    const int64_t now = X.Counter.Count();
    float step = static_cast<float>(static_cast<double>(now - run.LastCount) *
                                    static_cast<double>(X.TickPeriod));
    run.LastCount = now;
    bool refresh = false;
    if (step > kMaxStepSecs) {
        step = kMaxStepSecs;
        refresh = true;
    }
    if (run.Halted) {
        refresh = true;
    } else {
        if (!AdvanceRun(step, refresh)) {
            return;
        }
        if (ScanFailedTooLong(scanned, now)) {
            X.Recorder.Record(reHalted, ADNotAnsweringText(scanned));
            Halt(ADFaultText(scanned));
        } else {
            SwitchOrCompare(now, scanned == 0);
        }
    }
    if (refresh) {
        X.Window.UpdateDoneTimes();
    }
    X.Window.RequestDiagramRepaint();
}

bool TRunControl::AdvanceRun(float step, bool& refresh) {
    TRunState& run = X.Run;
    const TTestPlan& plan = X.Plan;
    run.CycleSecs += step;
    if (run.LogArmed) {
        run.LogDueSecs -= step;
    }
    run.OverallSecs += step;

    const auto left = static_cast<int32_t>(std::ceil(plan.CountdownTotalSecs - run.OverallSecs));
    if (left != run.OverallLeftSecs) {
        run.OverallLeftSecs = left;
        X.Window.UpdateCountdown();
    }
    X.Window.SetProgressPosition(static_cast<int>(std::floor(run.OverallSecs)));

    if (run.CycleSecs >= plan.RepeatCycleSecs) {
        run.CycleSecs -= plan.RepeatCycleSecs;
        refresh = true;
        if (--run.LogCountdown <= 0) {
            run.LogCountdown = plan.LogDivisor;
            run.LogArmed = true;
        }
        run.LogDueSecs = run.LogPointSecs - run.CycleSecs;
        ++run.CyclesDone;
        X.Window.SetCompletedText(std::to_string(run.CyclesDone) + " Cycles Completed");
    }
    if (run.LogArmed && run.LogDueSecs <= 0) {
        run.LogArmed = false;
        ++run.LogRows;
        X.Window.WriteLogRow();
    }
    if (run.OverallSecs >= plan.CountdownTotalSecs) {
        run.EndCause = ecTimeUp;
        EndRun();
        return false;
    }
    return true;
}

bool TRunControl::ScanFailedTooLong(uint32_t scanned, int64_t now) {
    std::optional<int64_t>& since = X.Run.ScanFailingSince;
    if (scanned == 0) {
        since.reset();
        return false;
    }
    if (!since) {
        since = now;
    }
    // Counter time, not ticks: a tick late by a blocked message loop counts what it missed.
    return now - *since >= X.Counter.Frequency();
}

void TRunControl::SwitchOrCompare(int64_t now, bool readingsValid) {
    TRunState& run = X.Run;
    uint16_t wanted = WantedRelayWord(X.Plan, run.CycleSecs);
    if (wanted == X.Bench.RelayOut) {
        // A failed scan left no readings to judge: whatever the buffer holds is not a voltage.
        if (readingsValid && now >= run.SettleUntil) {
            if (const uint16_t faults = FaultWord(X.Plan, run.Readings, wanted)) {
                ReportVoltageFault(faults);
            }
        }
        return;
    }
    const uint32_t code =
        X.Devices.DIO_WriteAll(static_cast<uint32_t>(X.Bench.RelayDevice), &wanted);
    if (code != 0) {
        X.Window.SetUSBReport(RelayWriteErrorText(code));
        X.Recorder.CallFailed(rcRelayWrite, RelayWriteErrorText(code));
        return;
    }
    X.Recorder.CallWorked(rcRelayWrite);
    X.Bench.RelayGoal = X.Bench.RelayOut = wanted;
    run.SettleUntil = now + X.HalfSecondTicks;
}

}  // namespace quillon
