#include "run/RunControl.h"

#include "hardware/ADConfiguration.h"
#include "run/EventLog.h"
#include "run/RelayWords.h"

namespace quillon {

namespace {

constexpr const char* kResettingRelays = "\r\n(Resetting relays first...)";

}  // namespace

void TRunControl::GoButtonClick() {
    if (X.Window.TestTimeEnabled()) {
        return;
    }
    if (X.Plan.PlanState() != psValid || X.Window.Dragging() || X.Bench.RelayDevice == kNoDevice ||
        X.Bench.ADDevice == kNoDevice) {
        X.Feedback.Beep();
        return;
    }
    StartRun();
}

void TRunControl::WaitForRelays(TPendingAction action) {
    X.Run.PendingAction = action;
    X.Window.SetRecoverTimeEnabled(true);
}

void TRunControl::StartRun() {
    X.Window.SetProcessReport("");
    X.Window.SetUSBReport("");
    X.Bench.RelayGoal = kAllRelaysOpen;
    if (X.Bench.RelayOut != X.Bench.RelayGoal) {
        WaitForRelays(paStart);
        return;
    }
    const TADOutcome configured = ConfigureAD(X.Devices, X.Bench.ADDevice);
    if (configured.Code != 0) {
        X.Window.SetUSBReport(configured.Message);
        X.Recorder.Record(reDeviceError, configured.Message);
        return;
    }
    X.Window.SetGoButtonPauses(true);
    X.Window.SetPlanControlsEnabled(false);
    X.Window.ShowDonePanel(true);

    TRunState& run = X.Run;
    run.CyclesDone = 0;
    X.Window.ResetCursor();
    run.CycleSecs = 0;
    run.OverallSecs = 0;
    run.OverallLeftSecs = X.Plan.CountdownTotalSecs;
    X.Window.SetProgressMax(X.Plan.CountdownTotalSecs);
    X.Window.SetProgressPosition(0);
    run.LogArmed = true;
    const TPData& last = X.Plan.Plan[X.Plan.PSCount - 1];
    run.LogPointSecs = static_cast<float>(last.On + last.Off) * 0.5f;
    run.LogDueSecs = run.LogPointSecs;
    run.LogCountdown = X.Plan.LogDivisor;
    run.LastCount = X.Counter.Count();
    run.SettleUntil = run.LastCount;
    run.ScanFailingSince.reset();
    run.ReadingsMeasured = false;
    run.EndCause = ecOperator;
    run.LogRows = 0;
    run.Halted = false;

    X.Window.SetTestTimeEnabled(true);
    X.Window.UpdateDoneTimes();
    X.Recorder.Started(X.Plan);
}

void TRunControl::PauseButtonClick() {
    if (X.Run.Halted || X.Window.RecoverTimeEnabled() || !X.Window.TestTimeEnabled()) {
        return;
    }
    Halt("Stopped. Click Reset or Resume to clear this.");
    X.Recorder.Record(rePaused, "");
}

void TRunControl::Halt(std::string report) {
    X.Run.Halted = true;
    X.Bench.RelayGoal = kAllRelaysOpen;
    if (X.Bench.RelayOut == X.Bench.RelayGoal) {
        X.Window.SetResetResumeEnabled(true);
    } else {
        WaitForRelays(paReportHalt);
        report += kResettingRelays;
    }
    X.Window.SetProcessReport(report);
}

void TRunControl::StopButtonClick() {
    if (X.Window.TestTimeEnabled()) {
        EndRun();
    }
}

void TRunControl::EndRun() {
    X.Window.SetProcessReport("Stopping...");
    X.Bench.RelayGoal = kAllRelaysOpen;
    if (X.Bench.RelayOut != X.Bench.RelayGoal) {
        WaitForRelays(paEnd);
        return;
    }
    X.Recorder.Record(X.Run.EndCause == ecTimeUp ? reEndedByTime : reEndedByOperator,
                      EndedDetail(X.Plan.CountdownTotalSecs, X.Run.LogRows));
    X.Window.SetTestTimeEnabled(false);
    X.Run.Halted = false;
    X.Window.RequestDiagramRepaint();
    X.Window.SetGoButtonPauses(false);
    X.Window.SetResetResumeEnabled(false);
    X.Window.SetPlanControlsEnabled(true);
    X.Window.ShowDonePanel(false);
    X.Window.SetProcessReport("");
    X.Window.SetUSBReport("");
    X.Window.SetProgressPosition(0);
    X.Window.SetCompletedText("");
}

void TRunControl::ResetButtonClick() {
    if (!X.Run.Halted) {
        return;
    }
    // Stamped with the run time it ends: the rows after it count from 0 again.
    X.Recorder.Record(reReset, "Run time back to 0:00:00, the cycle starts again");
    X.Run.OverallSecs = 0;
    X.Window.SetProgressPosition(0);
    ContinueRun();
}

void TRunControl::ResumeButtonClick() {
    if (!X.Run.Halted) {
        return;
    }
    X.Recorder.Record(reResumed, "Run time kept, the cycle starts again");
    ContinueRun();
}

void TRunControl::ContinueRun() {
    X.Run.CycleSecs = 0;
    X.Run.Halted = false;
    X.Run.ScanFailingSince.reset();
    X.Window.UpdateDoneTimes();
    X.Window.SetProcessReport("");
    X.Window.SetUSBReport("");
    X.Window.SetResetResumeEnabled(false);
}

void TRunControl::RecoverTimeTimer() {
    if (!X.Window.RecoverTimeEnabled()) {
        return;
    }
    TRunState& run = X.Run;
    if (!run.RecoveringFrom) {
        run.RecoveringFrom = X.Bench.RelayOut;
    }
    if (const std::optional<uint16_t> step =
            RecoveryStepWord(X.Bench.RelayOut, X.Bench.RelayGoal)) {
        uint16_t word = *step;
        const uint32_t code =
            X.Devices.DIO_WriteAll(static_cast<uint32_t>(X.Bench.RelayDevice), &word);
        if (code != 0) {
            X.Window.SetUSBReport(RelayWriteErrorText(code));
            X.Recorder.CallFailed(rcRelayWrite, RelayWriteErrorText(code));
            return;
        }
        X.Recorder.CallWorked(rcRelayWrite);
        X.Bench.RelayOut = *step;
    }
    if (X.Bench.RelayOut != X.Bench.RelayGoal) {
        return;
    }
    X.Window.SetRecoverTimeEnabled(false);
    if (*run.RecoveringFrom != X.Bench.RelayOut) {
        X.Recorder.Record(reRelaysOpened,
                          RelaysOpenedDetail(X.Plan, *run.RecoveringFrom, X.Bench.RelayOut));
    }
    run.RecoveringFrom.reset();
    const TPendingAction pending = X.Run.PendingAction;
    X.Run.PendingAction = paNone;
    switch (pending) {
        case paStart:
            StartRun();
            break;
        case paEnd:
            EndRun();
            break;
        case paReportHalt:
            X.Window.SetResetResumeEnabled(true);
            X.Window.SetProcessReport(WithoutLastLine(X.Window.ProcessReport()));
            break;
        case paNone:
            break;
    }
}

void TRunControl::ReportVoltageFault(uint16_t faults) {
    for (int32_t i = 0; i < kRelayCount; ++i) {
        if ((faults & (1u << i)) != 0) {
            X.Recorder.Record(reHalted, RelayFaultDetail(X.Plan, X.Run.Readings, i),
                              X.Plan.Plan[i].Name);
        }
    }
    Halt(FaultText(X.Plan, X.Run.Readings, faults));
}

}  // namespace quillon
