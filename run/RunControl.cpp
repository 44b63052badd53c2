/*
 * Carries a run from start to end around one rule: a start, a halt and an end are complete only
 * once RelayOut, the last word written, equals RelayGoal. When it does not, WaitForRelays notes
 * the action and enables the recovery timer, whose ticks switch one relay each. The last tick then
 * carries out the pending action, for which StartRun and EndRun are simply called again from their
 * top. The journal is written at each change of state, so that a later start of the program can
 * pick the run up through ResumeInterrupted or ResumeEnding.
 */
#include "run/RunControl.h"

#include <cmath>

#include "hardware/ADConfiguration.h"
#include "run/RelayWords.h"
#include "run/record/EventDetails.h"

namespace quillon {

namespace {

// The leading line break makes this a line of its own, which RecoverTimeTimer cuts off again with
// WithoutLastLine.
constexpr const char* kResettingRelays = "\r\n(Resetting relays first...)";

// After this long of refused writes the recovery tells which relays may still be closed, and
// again at this interval while it goes on.
constexpr int64_t kStuckSecs = 30;
constexpr int64_t kStuckToldEverySecs = 300;

}  // namespace

// Holds a single action, so a later one replaces an earlier: an end asked for while a halt still
// waits turns paReportHalt into paEnd.
void TRunControl::WaitForRelays(TPendingAction Action) {
    X_.Run.PendingAction = Action;
    X_.RecoverTime.SetEnabled(true);
}

// Runs twice when relays are closed: the first pass only sets the goal and waits, the second finds
// the relays open and goes on. ResumeFrom_ has to outlast the wait, as the second pass reads it to
// tell a resumed run from a new one.
void TRunControl::StartRun() {
    X_.Texts.SetProcessReport("");
    X_.Texts.SetUSBReport("");
    X_.Bench.RelayGoal = kAllRelaysOpen;
    if (X_.Bench.RelayOut != X_.Bench.RelayGoal) {
        WaitForRelays(paStart);
        return;
    }
    // Comes before any clock or window change, so a refused configuration leaves no half-started
    // run behind.
    const TADOutcome Configured = ConfigureAD(X_.Devices, X_.Bench.ADDevice);
    if (Configured.Code != 0) {
        X_.Texts.SetUSBReport(Configured.Message);
        X_.Recorder.Record(reDeviceError, Configured.Message);
        // The journal stays: the next start of the program offers the run again.
        ResumeFrom_.reset();
        return;
    }
    TRunState& Run = X_.Run;
    X_.Window.ResetCursor();
    if (ResumeFrom_) {
        RestoreRunClocks(*ResumeFrom_, Run);
    } else {
        Run.StartedAt = X_.Clock.Now();
        Run.CyclesDone = 0;
        Run.CycleSecs = 0;
        Run.OverallSecs = 0;
        Run.OverallLeftSecs = X_.Plan.CountdownTotalSecs;
        Run.LogArmed = true;
        // The log point is the middle of the last relay's closed time: On 10 and Off 20 give 15.
        // The plan needs at least one relay in use, or the index would be -1.
        const TPData& Last = X_.Plan.Plan[X_.Plan.PSCount - 1];
        Run.LogPointSecs = static_cast<float>(Last.On + Last.Off) * 0.5f;
        Run.LogDueSecs = Run.LogPointSecs;
        Run.LogCountdown = X_.Plan.LogDivisor;
        Run.LogRows = 0;
    }
    ShowRunActive();
    // Read after the relays are open and the A/D is configured, so the time those took does not
    // lie behind LastCount.
    Run.LastCount = X_.Counter.Count();
    Run.SettleUntil = Run.LastCount;
    Run.ScanFailingSince.reset();
    Run.BehindWord.reset();
    Run.OpeningFailingSince.reset();
    Run.StuckToldAt.reset();
    Run.ReadingsMeasured = false;
    Run.EndCause = ecOperator;
    Run.EndTold = false;
    Run.Halted = false;
    Run.HaltReport.clear();

    X_.TestTime.SetEnabled(true);
    X_.Window.UpdateDoneTimes();
    // The journal, with the new run's empty tally, goes before the run's first row: it names
    // each file before the file holds a row of the run.
    if (!ResumeFrom_) {
        X_.Files.BeginRun(Run.StartedAt);
        X_.Tally.Restore(TTallyState{});
        X_.Files.WriteJournal(X_.Plan, X_.Bench, Run);
        X_.Recorder.Started(X_.Plan);
        return;
    }
    if (Run.CyclesDone > 0) {
        X_.Window.SetCompletedText(CompletedText(Run.CyclesDone));
    }
    // BeginRun counts the tally's events as already in the events file, which is why
    // ResumeInterrupted restores the tally before it comes here.
    X_.Files.BeginRun(ResumeFrom_->Started, ResumeFrom_->RunFiles);
    X_.Files.WriteJournal(X_.Plan, X_.Bench, Run);
    X_.Recorder.Resumed(X_.Plan, ResumedDetail(X_.Plan, Run));
    // Copied out because the reset destroys the journal they are in. The halt comes last, as the
    // steps above have cleared Halted and HaltReport.
    const bool Halted = ResumeFrom_->Halted;
    const std::string HaltReport = ResumeFrom_->HaltReport;
    ResumeFrom_.reset();
    if (Halted) {
        Halt(HaltReport.empty() ? kPausedReport : HaltReport);
    }
}

void TRunControl::ShowRunActive() {
    X_.Window.SetGoButtonPauses(true);
    X_.Window.SetPlanControlsEnabled(false);
    X_.Window.ShowDonePanel(true);
    X_.Window.SetProgressMax(X_.Plan.CountdownTotalSecs);
    X_.Window.SetProgressPosition(static_cast<int>(std::floor(X_.Run.OverallSecs)));
}

void TRunControl::ResumeInterrupted(const TRunJournal& Journal) {
    // Before the relays are opened, so that their openings count among the run's switches.
    X_.Tally.Restore(Journal.Tally);
    // Set before the call, since StartRun chooses between a new and a resumed run by it.
    ResumeFrom_ = Journal;
    StartRun();
}

// Does not go through StartRun, which would put EndCause and the halt back to their starting
// values; Report needs both to name the right ending.
void TRunControl::ResumeEnding(const TRunJournal& Journal) {
    TRunState& Run = X_.Run;
    X_.Tally.Restore(Journal.Tally);
    RestoreRunClocks(Journal, Run);
    Run.Halted = Journal.Halted;
    Run.HaltReport = Journal.HaltReport;
    Run.EndCause = Journal.EndCause;
    if (Journal.State == jsEnded) {
        X_.Files.BeginRun(Journal.Started, Journal.RunFiles);
        // The end is dated by the journal's last writing, not by the present time, as the run was
        // over by then.
        X_.Files.WriteReport(Report(Journal.Written));
        X_.Files.CloseJournal();
        return;
    }
    Run.LastCount = X_.Counter.Count();
    Run.SettleUntil = Run.LastCount;
    ShowRunActive();
    X_.Files.BeginRun(Journal.Started, Journal.RunFiles);
    // EndRun may have to wait for relays; until it is through, the enabled timer marks the run as
    // active, and EndRun itself switches it off.
    X_.TestTime.SetEnabled(true);
    X_.Files.WriteJournal(X_.Plan, X_.Bench, Run);
    EndRun();
}

// Fills the report from the journal alone and not through Report, which would read the session's
// present plan and run state. The discarding event is added to the report's copy of the tally.
void TRunControl::ReportDiscarded(const TRunJournal& Journal, const TRunEvent& Discarded) {
    TRunReport Report;
    Report.Devices = X_.Bench.DetectedBoards;
    Report.Plan = Journal.Plan;
    Report.Started = Journal.Started;
    // Last known to run then.
    Report.Ended = Journal.Written;
    Report.RunSecs = Journal.OverallSecs;
    Report.CyclesDone = Journal.CyclesDone;
    Report.Ending = rnDiscarded;
    Report.Tally = Journal.Tally;
    Report.Tally.Events.push_back(Discarded);
    X_.Files.BeginRun(Journal.Started, Journal.RunFiles);
    X_.Files.WriteReport(std::move(Report));
    X_.Files.CloseJournal();
}

// The recovery timer is left running: its last tick finds paNone and does nothing further. With
// ResumeFrom_ dropped, the next StartRun begins a new run.
void TRunControl::CancelStart() {
    if (X_.Run.PendingAction == paStart) {
        X_.Run.PendingAction = paNone;
        ResumeFrom_.reset();
    }
}

void TRunControl::Pause() {
    if (X_.Run.Halted || X_.RecoverTime.Enabled() || !X_.TestTime.Enabled()) {
        return;
    }
    Halt(kPausedReport);
    X_.Recorder.Record(rePaused, "");
}

// HaltReport keeps the text as it was passed; the line about the relays is added only to what is
// shown, so the journal never carries it into a resumed run.
void TRunControl::Halt(std::string Report) {
    GiveUpBehindWord();
    X_.Run.Halted = true;
    X_.Run.HaltReport = Report;
    X_.Bench.RelayGoal = kAllRelaysOpen;
    if (X_.Bench.RelayOut == X_.Bench.RelayGoal) {
        X_.Window.SetResetResumeEnabled(true);
    } else {
        WaitForRelays(paReportHalt);
        Report += kResettingRelays;
    }
    X_.Texts.SetProcessReport(Report);
    X_.Files.WriteJournal(X_.Plan, X_.Bench, X_.Run);
}

void TRunControl::End() {
    if (X_.TestTime.Enabled()) {
        EndRun();
    }
}

// With relays closed this takes two passes, the second called by RecoverTimeTimer.
// GiveUpBehindWord clears the word it counts, so the second pass does not count the same switch
// again.
void TRunControl::EndRun() {
    X_.Texts.SetProcessReport("Stopping...");
    X_.Bench.RelayGoal = kAllRelaysOpen;
    GiveUpBehindWord();
    if (X_.Bench.RelayOut != X_.Bench.RelayGoal) {
        WaitForRelays(paEnd);
        // The journal keeps the end until the relays are open: should the program stop
        // meanwhile, the next start finishes it.
        X_.Files.WriteJournal(X_.Plan, X_.Bench, X_.Run);
        return;
    }
    // Stands below the early return, so a run that waits for its relays tells this on the second
    // pass and not on both.
    if (const int64_t Missed = X_.Tally.State().MissedSwitches; Missed > 0) {
        X_.Recorder.Record(rePlanNotCarriedOut, MissedSwitchesDetail(Missed));
    }
    // The journal knows the end is told before the events file does: should the program stop
    // before the report is made, the next start makes it, and tells no second end.
    X_.Run.EndTold = true;
    X_.Files.WriteJournal(X_.Plan, X_.Bench, X_.Run);
    const TEndCause Cause = X_.Run.EndCause;
    X_.Recorder.Record(Cause == ecTimeUp   ? reEndedByTime
                       : Cause == ecAtHalt ? reEndedAtHalt
                                           : reEndedByOperator,
                       EndedDetail(X_.Plan.CountdownTotalSecs, X_.Run.LogRows));
    // Made while Halted still holds its value, because Report tells an operator's end of a halted
    // run by it. The journal is closed only after the report is posted; until then it says that a
    // report is due.
    X_.Files.WriteReport(Report(X_.Clock.Now()));
    X_.Files.CloseJournal();
    X_.TestTime.SetEnabled(false);
    X_.Run.Halted = false;
    X_.Window.RequestDiagramRepaint();
    X_.Window.SetGoButtonPauses(false);
    X_.Window.SetResetResumeEnabled(false);
    X_.Window.SetPlanControlsEnabled(true);
    X_.Window.ShowDonePanel(false);
    X_.Texts.SetProcessReport("");
    X_.Texts.SetUSBReport("");
    X_.Window.SetProgressPosition(0);
    X_.Window.SetCompletedText("");
}

// Halted matters only for an operator's end: a run whose time was up or that ended at a halt is
// named by its EndCause first.
TRunReport TRunControl::Report(const TLocalTime& Ended) const {
    TRunReport Report;
    Report.Devices = X_.Bench.DetectedBoards;
    Report.Plan = X_.Plan;
    Report.Started = X_.Run.StartedAt;
    Report.Ended = Ended;
    Report.RunSecs = X_.Run.OverallSecs;
    Report.CyclesDone = X_.Run.CyclesDone;
    Report.Ending = X_.Run.EndCause == ecTimeUp   ? rnByTime
                    : X_.Run.EndCause == ecAtHalt ? rnAtHalt
                    : X_.Run.Halted               ? rnByOperatorWhileHalted
                                                  : rnByOperator;
    Report.Tally = X_.Tally.State();
    return Report;
}

// Sets back the run time only; the count of completed cycles stays.
void TRunControl::Reset() {
    if (!X_.Run.Halted) {
        return;
    }
    // Stamped with the run time it ends: the rows after it count from 0 again.
    X_.Recorder.Record(reReset, "Run time back to 0:00:00, the cycle starts again");
    X_.Run.OverallSecs = 0;
    X_.Window.SetProgressPosition(0);
    ContinueRun();
}

void TRunControl::Resume() {
    if (!X_.Run.Halted) {
        return;
    }
    X_.Recorder.Record(reResumed, "Run time kept, the cycle starts again");
    ContinueRun();
}

// TestTime needs no enabling, as Halt leaves it running. ScanFailingSince is cleared so that
// failures from before the halt do not count towards the next one.
void TRunControl::ContinueRun() {
    X_.Run.CycleSecs = 0;
    X_.Run.Halted = false;
    X_.Run.HaltReport.clear();
    X_.Run.ScanFailingSince.reset();
    X_.Window.UpdateDoneTimes();
    X_.Texts.SetProcessReport("");
    X_.Texts.SetUSBReport("");
    X_.Window.SetResetResumeEnabled(false);
    X_.Files.WriteJournal(X_.Plan, X_.Bench, X_.Run);
}

void TRunControl::GiveUpBehindWord() {
    if (X_.Run.BehindWord) {
        X_.Run.BehindWord.reset();
        X_.Tally.MissedSwitch();
    }
}

// Called for each refused write. If the writes fail from second 100 on, the first failure at or
// after second 130 is told, then the first at least 300 seconds later. A write that works clears
// both times, so the next trouble starts its own 30 seconds.
void TRunControl::TellIfStuck(const std::string& Error) {
    TRunState& Run = X_.Run;
    const int64_t Now = X_.Counter.Count();
    if (!Run.OpeningFailingSince) {
        Run.OpeningFailingSince = Now;
    }
    const int64_t Second = X_.Counter.Frequency();
    const int64_t Failing = Now - *Run.OpeningFailingSince;
    if (Failing < kStuckSecs * Second ||
        (Run.StuckToldAt && Now - *Run.StuckToldAt < kStuckToldEverySecs * Second)) {
        return;
    }
    Run.StuckToldAt = Now;
    X_.Recorder.Record(reRelaysMayBeClosed, RelaysMayBeClosedDetail(X_.Plan, X_.Bench.RelayOut,
                                                                    Failing / Second, Error));
}

// Switches one relay a tick, the highest first: with 0xF5 out and 0xFF the goal, the first tick
// writes 0xFD and the next 0xFF.
void TRunControl::RecoverTimeTimer() {
    if (!X_.RecoverTime.Enabled()) {
        return;
    }
    TRunState& Run = X_.Run;
    // Keeps the word from before the first step, so that one event at the end can name all the
    // relays opened.
    if (!Run.RecoveringFrom) {
        Run.RecoveringFrom = X_.Bench.RelayOut;
    }
    if (const std::optional<uint16_t> Step =
            RecoveryStepWord(X_.Bench.RelayOut, X_.Bench.RelayGoal)) {
        uint16_t Word = *Step;
        const uint32_t Code =
            X_.Devices.DIO_WriteAll(static_cast<uint32_t>(X_.Bench.RelayDevice), &Word);
        // RelayOut stays as it was after a refused write, so the next tick works out the same step
        // and tries it again.
        if (Code != 0) {
            X_.Texts.SetUSBReport(RelayWriteErrorText(Code));
            X_.Recorder.CallFailed(rcRelayWrite, RelayWriteErrorText(Code));
            TellIfStuck(RelayWriteErrorText(Code));
            return;
        }
        X_.Recorder.CallWorked(rcRelayWrite);
        // The tally needs the old word beside the new one, so this goes before RelayOut is
        // changed.
        X_.Tally.Switched(X_.Bench.RelayOut, *Step);
        X_.Bench.RelayOut = *Step;
        Run.OpeningFailingSince.reset();
        Run.StuckToldAt.reset();
    }
    if (X_.Bench.RelayOut != X_.Bench.RelayGoal) {
        return;
    }
    // The timer goes off and PendingAction is cleared before the action runs. Done afterwards,
    // either would undo a WaitForRelays made by the action itself.
    X_.RecoverTime.SetEnabled(false);
    if (*Run.RecoveringFrom != X_.Bench.RelayOut) {
        X_.Recorder.Record(reRelaysOpened,
                           RelaysOpenedDetail(X_.Plan, *Run.RecoveringFrom, X_.Bench.RelayOut));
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
        // Only now may the operator go on, as Reset and Resume close relays again through the
        // cycle. The report loses the line Halt added.
        case paReportHalt:
            X_.Window.SetResetResumeEnabled(true);
            X_.Texts.SetProcessReport(WithoutLastLine(X_.Texts.ProcessReport()));
            X_.Files.WriteJournal(X_.Plan, X_.Bench, Run);
            break;
        case paNone:
            break;
    }
}

}  // namespace quillon
