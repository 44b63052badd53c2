/*
 * Steers one run through a session that reports back through callbacks and is polled in between.
 * Requests from outside are mostly kept as flags, which Check weighs in a fixed order: an
 * interruption first, then giving up on the relays, then ending or holding the run. While the run
 * or the opening of its relays goes on, Check gives no code; afterwards it sets the closing text
 * and returns one. Started_ separates a run that ended from one that never began.
 */
#include "app/headless/RunDriver.h"

#include "app/headless/ConsoleLines.h"
#include "run/RelayWords.h"
#include "run/RunControl.h"
#include "run/record/EventDetails.h"

namespace quillon {

namespace {

// Works on its own copy of the services, adding the driver to the watches already there. The
// session is handed the driver's address, so the driver must stay where it is.
TBenchSessionServices Watched(TBenchSessionServices Services, TRunWatch& Watch) {
    Services.Watches.push_back(&Watch);
    return Services;
}

// The first line of a report: the halt's reason without the window's "Click Reset ..." advice
// and the line about the relays.
std::string FirstLine(const std::string& Report) {
    // Without a carriage return, find gives npos and the whole text is taken.
    std::string Line = Report.substr(0, Report.find('\r'));
    for (const char* Advice :
         {" Click Reset or Resume to clear this fault.", " Click Reset or Resume to clear this."}) {
        if (const size_t At = Line.find(Advice); At != std::string::npos) {
            // Cuts from the advice to the end of the line, so whatever follows it goes too.
            Line.erase(At);
        }
    }
    return Line;
}

}  // namespace

// Window_ is declared before Session_, which is given it, so it is built first and destroyed last.
// That order must be kept.
TRunDriver::TRunDriver(TBenchSessionServices Services, TRunDriverOptions Options, TConsole& Console)
    : Options_(Options),
      Console_(Console),
      Session_(Watched(std::move(Services), *this), Window_) {}

// No value means the boards needed were found and the caller may go on; Start, Resume and Begun
// answer in the same way.
std::optional<TExitCode> TRunDriver::Detect(bool BothBoards) {
    Session_.Redetect();
    const TBenchState& Bench = Session_.Bench();
    if (Bench.RelayDevice == kNoDevice || (BothBoards && Bench.ADDevice == kNoDevice)) {
        const std::string& Report = Session_.Texts().USBReport().Shown();
        Console_.Note("Device not found: " + DetectedDetail(Bench.DetectLabel) +
                      (Report.empty() ? "" : " (" + Report + ")"));
        return exNoDevice;
    }
    return std::nullopt;
}

// The session's own report tells the reason best; Otherwise is used only when that report is
// empty.
TExitCode TRunDriver::Refused(const std::string& Otherwise) {
    const std::string& Report = Session_.Texts().USBReport().Shown();
    Console_.Note(Report.empty() ? Otherwise : Report);
    return exBadInput;
}

std::optional<TExitCode> TRunDriver::Start(const TTestPlan& Plan) {
    // Session_.Start takes no plan, so the session's own has to be replaced before it is called.
    Session_.EditPlan() = Plan;
    if (const std::optional<TExitCode> Missing = Detect(true)) {
        return Missing;
    }
    if (!Session_.Start()) {
        return Refused("The plan does not pass the plan check");
    }
    return Begun();
}

std::optional<TExitCode> TRunDriver::Resume(const TRunJournal& Journal) {
    const bool Ending = Journal.State == jsEnding;
    if (const std::optional<TExitCode> Missing = Detect(!Ending)) {
        return Missing;
    }
    if (Ending) {
        if (!Session_.ResumeEnding(Journal)) {
            return Refused("The run's end cannot be finished");
        }
        // Set here and not left to an event: without it, Check could take the finished run for one
        // that never started.
        Started_ = true;
        return std::nullopt;
    }
    if (!Session_.ResumeInterrupted(Journal)) {
        return Refused("The run cannot be gone on with");
    }
    return Begun();
}

std::optional<TExitCode> TRunDriver::Begun() {
    // Configuring the A/D board may fail; the relays may first have to be opened.
    if (!Session_.Running() && !Session_.Recovering()) {
        Console_.Note("The run could not start: " + Session_.Texts().USBReport().Shown());
        return exNoDevice;
    }
    return std::nullopt;
}

// The first call records the reason and sets the end going. Later calls only tell how the opening
// of the relays stands, until the session counts them as stuck; then the call makes Check give up
// on them.
void TRunDriver::EndRequested(const std::string& Reason) {
    if (!EndAsked_) {
        EndAsked_ = Reason;
        Console_.Note("Ending the run (" + Reason + "): opening the relays...");
        Session_.CancelStart();
        // Acts at once instead of at the caller's next poll. The code can be dropped here because
        // what led to it still holds when Check is called again.
        Check();
        return;
    }
    if (Session_.RelaysStuck()) {
        GaveUpOnRelays_ = true;
        return;
    }
    if (Session_.Run().OpeningFailingSince) {
        Console_.Note(
            "The relay board refuses to open the relays; they are tried again every second. "
            "Once it has refused for half a minute, asking again ends the program without "
            "them.");
        return;
    }
    Console_.Note(
        "The relays are still being opened, one a second; the program ends once they are all "
        "open.");
}

void TRunDriver::InterruptRequested(const std::string& Reason) {
    Interrupted_ = Reason;
}

void TRunDriver::ResumeRequested() {
    // A run whose end has been sent counts as not halted, so it cannot be resumed on its way out.
    if (!Session_.Running() || !Session_.Halted() || EndSent_) {
        Console_.Note("Resume: the run is not halted");
    } else if (Session_.Recovering()) {
        Console_.Note("Resume: the relays are still being opened; ask again once they are open");
    } else {
        Session_.Resume();
        // Lets the next halt be told again.
        HaltTold_ = false;
    }
}

std::optional<TExitCode> TRunDriver::Check() {
    // Tested before all else and without ending the run, so that it stays in the journal even if
    // an end was asked for as well.
    if (Interrupted_) {
        EndText_ = "Interrupted (" + *Interrupted_ +
                   "): the run waits in its journal; start --resume goes on with it.";
        return exInterrupted;
    }
    if (GaveUpOnRelays_) {
        // EndAsked_ is set by now: EndRequested gives up on the relays only when asked again.
        EndText_ = "Ended without the relays open (" + *EndAsked_ +
                   "): " + ClosedRelaysText(Session_.Plan(), Session_.Bench().RelayOut) +
                   " may still be closed. The run's end waits in its journal: the next start "
                   "opens them and finishes it.";
        return exRelaysMayBeClosed;
    }
    const bool Running = Session_.Running();
    // An end asked for comes before the halt test, so a halted run is then ended through End and
    // not EndAtHalt. EndSent_ keeps later polls from sending either again.
    if (Running && !EndSent_ && EndAsked_) {
        EndSent_ = true;
        Session_.End();
    } else if (Running && !EndSent_ && Session_.Halted() && !Session_.Recovering()) {
        // --on-halt is for faults; a pause (the lab's) holds the run until it is resumed.
        const bool Paused = Session_.Run().HaltReport == kPausedReport;
        if (Options_.OnHalt == ohEnd && !Paused) {
            EndSent_ = true;
            Session_.EndAtHalt();
        } else if (!HaltTold_) {
            // Told once per halt, and only when the session is no longer recovering, since the
            // note says that the relays are open.
            HaltTold_ = true;
            Console_.Note((Paused ? std::string("Paused.")
                                  : "Halted: " + FirstLine(Session_.Run().HaltReport)) +
                          " The relays are open; SIGUSR1 resumes the run, Ctrl-C ends it.");
        }
    }
    // Asked afresh, because the calls above may have changed the state. Recovering keeps the
    // program going too, as relays may still have to be opened when no run is going.
    if (Session_.Running() || Session_.Recovering()) {
        if (Options_.Output == omStatusLine) {
            const TRunPhaseFacts Phase{Session_.Running(), Session_.Recovering(), Session_.Halted(),
                                       Session_.Run().PendingAction};
            std::string Links = Link_ != nullptr ? Link_->StateWords() : "";
            if (const std::string Alarms = Alarms_ != nullptr ? Alarms_->StateWords() : "";
                !Alarms.empty()) {
                // Two spaces part the link's words from the alarms', and are left out when the
                // link has none.
                Links += (Links.empty() ? "" : "  ") + Alarms;
            }
            Console_.Status(StatusLineText(Phase, Links, Session_.Plan(), Session_.Run(),
                                           Session_.Bench().RelayOut, Options_.Columns));
        }
        return std::nullopt;
    }
    // Over without having begun: either the end was asked for in time, or the start failed after
    // Begun had let it pass.
    if (!Started_ && EndAsked_) {
        EndText_ = "Ended before the run began (" + *EndAsked_ + "); the relays are open.";
        return exEndedByOperator;
    }
    if (!Started_) {
        EndText_ = "The run could not start: " + Session_.Texts().USBReport().Shown();
        return exNoDevice;
    }
    return Ended();
}

TExitCode TRunDriver::Ended() {
    const TRunState& Run = Session_.Run();
    const int64_t Missed = Session_.Tally().MissedSwitches;
    // Missed switches count towards the code as well as the cause, so a run that ended by time
    // need not give the same code when switches were missed.
    const TExitCode Code = RunExitCode(Run.EndCause, Missed == 0);
    switch (Run.EndCause) {
        case ecTimeUp:
            EndText_ = "Ended by time.";
            break;
        case ecAtHalt:
            EndText_ =
                "Halted: " + FirstLine(Run.HaltReport) + " The run ended with the relays open.";
            break;
        case ecOperator:
            // A run whose end this copy only finished was ended by the one before.
            EndText_ = "Ended by the operator" + (EndAsked_ ? " (" + *EndAsked_ + ")" : "") +
                       "; the relays are open.";
            break;
    }
    if (Missed > 0) {
        // Added after the cause, so the text tells both how the run ended and that the plan was
        // not carried out.
        EndText_ +=
            " The relay board did not carry out the plan: " + MissedSwitchesDetail(Missed) + ".";
    }
    return Code;
}

// With a status line, rows are not printed, while events are printed in every mode.
void TRunDriver::LogRow(const TLogRow& Row, const TRunState& Run) {
    if (Options_.Output == omPlain) {
        Console_.Line(RowLine(Row, Run, Session_.Plan()));
    } else if (Options_.Output == omJson) {
        Console_.Line(RowJson(Row, Run, Session_.Plan()));
    }
}

void TRunDriver::Event(const TRunEvent& Event) {
    // Only these events prove that a run began. Start may return without a code while the relays
    // are still being opened first.
    if (Event.Kind == reStarted || Event.Kind == reResumedAfterInterruption) {
        Started_ = true;
    }
    Console_.Line(Options_.Output == omJson ? EventJson(Event) : EventLine(Event));
}

}  // namespace quillon
