#include "run/RunControl.h"

#include "hardware/ADConfiguration.h"
#include "run/EventLog.h"
#include "run/RelayWords.h"

namespace quillon {

namespace {

constexpr const char* kResettingRelays = "\r\n(Resetting relays first...)";

}  // namespace

bool TRunControl::Start() {
    if (X.TestTime.Enabled()) {
        return true;
    }
    if (X.Plan.PlanState() != psValid || X.Bench.RelayDevice == kNoDevice ||
        X.Bench.ADDevice == kNoDevice) {
        return false;
    }
    StartRun();
    return true;
}

void TRunControl::WaitForRelays(TPendingAction Action) {
    X.Run.PendingAction = Action;
    X.RecoverTime.SetEnabled(true);
}

void TRunControl::StartRun() {
    X.Texts.SetProcessReport("");
    X.Texts.SetUSBReport("");
    X.Bench.RelayGoal = kAllRelaysOpen;
    if (X.Bench.RelayOut != X.Bench.RelayGoal) {
        WaitForRelays(paStart);
        return;
    }
    const TADOutcome Configured = ConfigureAD(X.Devices, X.Bench.ADDevice);
    if (Configured.Code != 0) {
        X.Texts.SetUSBReport(Configured.Message);
        X.Recorder.Record(reDeviceError, Configured.Message);
        return;
    }
    X.Window.SetGoButtonPauses(true);
    X.Window.SetPlanControlsEnabled(false);
    X.Window.ShowDonePanel(true);

    TRunState& Run = X.Run;
    Run.CyclesDone = 0;
    X.Window.ResetCursor();
    Run.CycleSecs = 0;
    Run.OverallSecs = 0;
    Run.OverallLeftSecs = X.Plan.CountdownTotalSecs;
    X.Window.SetProgressMax(X.Plan.CountdownTotalSecs);
    X.Window.SetProgressPosition(0);
    Run.LogArmed = true;
    const TPData& Last = X.Plan.Plan[X.Plan.PSCount - 1];
    Run.LogPointSecs = static_cast<float>(Last.On + Last.Off) * 0.5f;
    Run.LogDueSecs = Run.LogPointSecs;
    Run.LogCountdown = X.Plan.LogDivisor;
    Run.LastCount = X.Counter.Count();
    Run.SettleUntil = Run.LastCount;
    Run.ScanFailingSince.reset();
    Run.ReadingsMeasured = false;
    Run.EndCause = ecOperator;
    Run.LogRows = 0;
    Run.Halted = false;

    X.TestTime.SetEnabled(true);
    X.Window.UpdateDoneTimes();
    X.Recorder.Started(X.Plan);
}

void TRunControl::Pause() {
    if (X.Run.Halted || X.RecoverTime.Enabled() || !X.TestTime.Enabled()) {
        return;
    }
    Halt("Stopped. Click Reset or Resume to clear this.");
    X.Recorder.Record(rePaused, "");
}

void TRunControl::Halt(std::string Report) {
    X.Run.Halted = true;
    X.Bench.RelayGoal = kAllRelaysOpen;
    if (X.Bench.RelayOut == X.Bench.RelayGoal) {
        X.Window.SetResetResumeEnabled(true);
    } else {
        WaitForRelays(paReportHalt);
        Report += kResettingRelays;
    }
    X.Texts.SetProcessReport(Report);
}

void TRunControl::End() {
    if (X.TestTime.Enabled()) {
        EndRun();
    }
}

void TRunControl::EndRun() {
    X.Texts.SetProcessReport("Stopping...");
    X.Bench.RelayGoal = kAllRelaysOpen;
    if (X.Bench.RelayOut != X.Bench.RelayGoal) {
        WaitForRelays(paEnd);
        return;
    }
    X.Recorder.Record(X.Run.EndCause == ecTimeUp ? reEndedByTime : reEndedByOperator,
                      EndedDetail(X.Plan.CountdownTotalSecs, X.Run.LogRows));
    X.TestTime.SetEnabled(false);
    X.Run.Halted = false;
    X.Window.RequestDiagramRepaint();
    X.Window.SetGoButtonPauses(false);
    X.Window.SetResetResumeEnabled(false);
    X.Window.SetPlanControlsEnabled(true);
    X.Window.ShowDonePanel(false);
    X.Texts.SetProcessReport("");
    X.Texts.SetUSBReport("");
    X.Window.SetProgressPosition(0);
    X.Window.SetCompletedText("");
}

void TRunControl::Reset() {
    if (!X.Run.Halted) {
        return;
    }
    // Stamped with the run time it ends: the rows after it count from 0 again.
    X.Recorder.Record(reReset, "Run time back to 0:00:00, the cycle starts again");
    X.Run.OverallSecs = 0;
    X.Window.SetProgressPosition(0);
    ContinueRun();
}

void TRunControl::Resume() {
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
    X.Texts.SetProcessReport("");
    X.Texts.SetUSBReport("");
    X.Window.SetResetResumeEnabled(false);
}

void TRunControl::RecoverTimeTimer() {
    if (!X.RecoverTime.Enabled()) {
        return;
    }
    TRunState& Run = X.Run;
    if (!Run.RecoveringFrom) {
        Run.RecoveringFrom = X.Bench.RelayOut;
    }
    if (const std::optional<uint16_t> Step =
            RecoveryStepWord(X.Bench.RelayOut, X.Bench.RelayGoal)) {
        uint16_t Word = *Step;
        const uint32_t Code =
            X.Devices.DIO_WriteAll(static_cast<uint32_t>(X.Bench.RelayDevice), &Word);
        if (Code != 0) {
            X.Texts.SetUSBReport(RelayWriteErrorText(Code));
            X.Recorder.CallFailed(rcRelayWrite, RelayWriteErrorText(Code));
            return;
        }
        X.Recorder.CallWorked(rcRelayWrite);
        X.Bench.RelayOut = *Step;
    }
    if (X.Bench.RelayOut != X.Bench.RelayGoal) {
        return;
    }
    X.RecoverTime.SetEnabled(false);
    if (*Run.RecoveringFrom != X.Bench.RelayOut) {
        X.Recorder.Record(reRelaysOpened,
                          RelaysOpenedDetail(X.Plan, *Run.RecoveringFrom, X.Bench.RelayOut));
    }
    Run.RecoveringFrom.reset();
    const TPendingAction Pending = Run.PendingAction;
    Run.PendingAction = paNone;
    switch (Pending) {
        case paStart:
            StartRun();
            break;
        case paEnd:
            EndRun();
            break;
        case paReportHalt:
            X.Window.SetResetResumeEnabled(true);
            X.Texts.SetProcessReport(WithoutLastLine(X.Texts.ProcessReport()));
            break;
        case paNone:
            break;
    }
}

}  // namespace quillon
