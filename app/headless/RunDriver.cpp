/*
 * Steers one bench session from outside and turns its state into console output and an exit code.
 * Start and Resume find the boards and set the session going; after that, repeated calls of Check
 * do the work: they pass on a wanted end, deal with a halt, draw the status line and recognize the
 * end. Requests from outside leave their mark in EndAsked_ and the session, while rows and events
 * come back through LogRow and Event. EndText_ is filled only when Check returns a code.
 */
#include "app/headless/RunDriver.h"

#include "app/headless/ConsoleLines.h"
#include "run/EventLog.h"
#include "run/RelayWords.h"

namespace quillon {

namespace {

// Puts the driver in as the watch before the session is built, replacing whatever the caller had
// set.
TBenchSessionServices Watched(TBenchSessionServices Services, TRunWatch& Watch) {
    Services.Watch = &Watch;
    return Services;
}

// The first line of a report: the halt's reason without the window's "Click Reset ..." advice
// and the line about the relays.
std::string FirstLine(const std::string& Report) {
    // Without a '\r' the whole report is kept. The advice is cut together with all that follows
    // it: "Too high. Click Reset or Resume to clear this." becomes "Too high."
    std::string Line = Report.substr(0, Report.find('\r'));
    for (const char* Advice :
         {" Click Reset or Resume to clear this fault.", " Click Reset or Resume to clear this."}) {
        if (const size_t At = Line.find(Advice); At != std::string::npos) {
            Line.erase(At);
        }
    }
    return Line;
}

}  // namespace

TRunDriver::TRunDriver(TBenchSessionServices Services, TRunDriverOptions Options, TConsole& Console)
    : Options_(Options), Console_(Console), Session_(Watched(std::move(Services), *this), *this) {}

std::optional<TExitCode> TRunDriver::Detect() {
    Session_.Redetect();
    const TBenchState& Bench = Session_.Bench();
    // Both devices are required; one found without the other still ends the program with
    // exNoDevice.
    if (Bench.RelayDevice == kNoDevice || Bench.ADDevice == kNoDevice) {
        const std::string& Report = Session_.Texts().USBReport().Shown();
        Console_.Note("Device not found: " + DetectedDetail(DetectLabel_) +
                      (Report.empty() ? "" : " (" + Report + ")"));
        return exNoDevice;
    }
    return std::nullopt;
}

std::optional<TExitCode> TRunDriver::Start(const TTestPlan& Plan) {
    Session_.EditPlan() = Plan;
    if (const std::optional<TExitCode> Missing = Detect()) {
        return Missing;
    }
    // False here means a refused plan. A board that fails afterwards shows only in the session's
    // state, which Begun looks at.
    if (!Session_.Start()) {
        Console_.Note("The plan does not pass the plan check");
        return exBadInput;
    }
    return Begun();
}

std::optional<TExitCode> TRunDriver::Resume(const TRunJournal& Journal) {
    if (const std::optional<TExitCode> Missing = Detect()) {
        return Missing;
    }
    Session_.ResumeInterrupted(Journal);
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

void TRunDriver::EndRequested(const std::string& Reason) {
    // The stored reason doubles as the flag for a second request, and the first reason is the one
    // the end text names.
    if (EndAsked_) {
        Console_.Note(
            "The relays are still being opened, one a second; the program ends once "
            "they are all open.");
        return;
    }
    // Must be set before Check, which sends the End. If the session is not running yet, the
    // request stays and goes out with the first Check that finds it running.
    EndAsked_ = Reason;
    Console_.Note("Ending the run (" + Reason + "): opening the relays...");
    Check();
}

void TRunDriver::ResumeRequested() {
    if (!Session_.Running() || !Session_.Halted() || EndSent_) {
        Console_.Note("Resume: the run is not halted");
    } else if (Session_.Recovering()) {
        Console_.Note("Resume: the relays are still being opened; ask again once they are open");
    } else {
        Session_.Resume();
        // Lets a later halt of the same run be told again.
        HaltTold_ = false;
    }
}

std::optional<TExitCode> TRunDriver::Check() {
    const bool Running = Session_.Running();
    // The operator's request is tested before the halt, so a run held at a halt and then ended by
    // Ctrl-C gives code 1, not 2. EndSent_ keeps End from being sent twice.
    if (Running && !EndSent_ && EndAsked_) {
        EndSent_ = true;
        Session_.End();
    } else if (Running && !EndSent_ && Session_.Halted() && !Session_.Recovering()) {
        // Reached only once the relays are open, since a recovering session is passed over until a
        // later Check.
        HaltReport_ = FirstLine(Session_.Texts().ProcessReport());
        if (Options_.OnHalt == ohEnd) {
            EndedByHalt_ = EndSent_ = true;
            Session_.End();
        } else if (!HaltTold_) {
            HaltTold_ = true;
            Console_.Note("Halted: " + HaltReport_ +
                          " The relays are open; SIGUSR1 resumes the run, Ctrl-C ends it.");
        }
    }
    // Asks the session afresh, because End above may have changed what Running held.
    if (Session_.Running() || Session_.Recovering()) {
        if (Options_.Output == omStatusLine) {
            const TRunPhaseFacts Phase{Session_.Running(), Session_.Recovering(), Session_.Halted(),
                                       Session_.Run().PendingAction};
            Console_.Status(StatusLineText(Phase, Session_.Plan(), Session_.Run(),
                                           Session_.Bench().RelayOut, Options_.Columns));
        }
        return std::nullopt;
    }
    // No start event ever came: the session was still recovering when Begun let it pass, and the
    // run then did not start.
    if (!Started_) {
        EndText_ = "The run could not start: " + Session_.Texts().USBReport().Shown();
        return exNoDevice;
    }
    const TExitCode Code = RunExitCode(Session_.Run().EndCause, EndedByHalt_);
    switch (Code) {
        case exEndedByTime:
            EndText_ = "Ended by time.";
            break;
        case exHalted:
            EndText_ = "Halted: " + HaltReport_ + " The run ended with the relays open.";
            break;
        default:
            EndText_ =
                "Ended by the operator (" + EndAsked_.value_or("End") + "); the relays are open.";
            break;
    }
    return Code;
}

void TRunDriver::LogRow(const TLogRow& Row, const TRunState& Run) {
    // In status line mode rows are not printed; Check shows the run's state instead.
    if (Options_.Output == omPlain) {
        Console_.Line(RowLine(Row, Run, Session_.Plan()));
    } else if (Options_.Output == omJson) {
        Console_.Line(RowJson(Row, Run, Session_.Plan()));
    }
}

void TRunDriver::Event(const TRunEvent& Event) {
    // Check relies on this mark to tell a run that ended from one that never began.
    if (Event.Kind == reStarted || Event.Kind == reResumedAfterInterruption) {
        Started_ = true;
    }
    Console_.Line(Options_.Output == omJson ? EventJson(Event) : EventLine(Event));
}

}  // namespace quillon
