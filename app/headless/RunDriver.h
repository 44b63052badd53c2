#pragma once

#include <optional>
#include <string>

#include "alarms/Alarms.h"
#include "app/headless/ConsoleWriter.h"
#include "app/headless/ExitCodes.h"
#include "app/headless/RunArguments.h"
#include "lab/LabLink.h"
#include "run/BenchSession.h"
#include "run/NoRunWindow.h"

namespace quillon {

// How a run without a window shows itself: a status line in place, a plain line per row and
// event, or a JSON object per row and event.
enum TOutputMode : uint8_t { omStatusLine, omPlain, omJson };

struct TRunDriverOptions {
    TOnHalt OnHalt = ohEnd;
    TOutputMode Output = omPlain;
    // The terminal's width for the status line; 0 when unknown.
    int Columns = 0;
};

// Takes one run through a session from its start to its end without a window: ends it as End
// does when asked, ends or holds it at a halt, resumes a held one when asked, leaves it to its
// journal when the program is to stop, shows it on the console and says how it ended. Its
// caller calls Check often (a few times a second) and ends the program with the code Check
// gives once there is one.
class TRunDriver final : private TRunWatch, public TLabCommands {
  public:
    // The driver watches the run beside Services.Watches.
    TRunDriver(TBenchSessionServices Services, TRunDriverOptions Options, TConsole& Console);
    TRunDriver(const TRunDriver&) = delete;
    TRunDriver& operator=(const TRunDriver&) = delete;

    // Why the chosen device library cannot be used, told before detection.
    void ReportDeviceError(const std::string& Message) { Session_.ReportDeviceError(Message); }
    // Finds the boards and starts a run on Plan; the exit code when it cannot.
    std::optional<TExitCode> Start(const TTestPlan& Plan);
    // Finds the boards and goes on with an interrupted run, or finishes the end of one whose
    // end waited for its relays; the exit code when it cannot.
    std::optional<TExitCode> Resume(const TRunJournal& Journal);
    // Lets an interrupted run go, as the window's Discard does.
    void Discard(const TRunJournal& Journal) { Session_.DiscardInterrupted(Journal); }
    // Makes the report of a run whose end was told but whose report was not yet made when the
    // program stopped; false when its files cannot be written.
    bool FinishEnded(const TRunJournal& Journal) {
        Session_.Redetect();
        return Session_.ResumeEnding(Journal);
    }

    // Ctrl-C: the run ends as End ends it, and a start still waiting for the relays does not
    // happen. Asked again while the relays are being opened, it says how that goes; once the
    // relay board has refused for a while, it ends the program without them.
    void EndRequested(const std::string& Reason);
    // SIGTERM, SIGHUP: the program stops and its run waits in the journal for the next start.
    void InterruptRequested(const std::string& Reason);
    // SIGUSR1: a run held at a halt goes on, its run time kept.
    void ResumeRequested();
    // The lab's pause holds the run as a halt does; its end is Ctrl-C's.
    void Pause() override { Session_.Pause(); }
    void End(const std::string& By) override { EndRequested("the lab's end, by " + By); }
    // The lab link's state goes on the status line.
    void ShowLink(const TLabLink& Link) { Link_ = &Link; }
    // The alarms' trouble on the status line too.
    void ShowAlarms(const TAlarms& Alarms) { Alarms_ = &Alarms; }

    // Ends a halted run when told to, shows the status; the exit code once the run is over.
    std::optional<TExitCode> Check();
    // One line on how the run ended, for standard error.
    const std::string& EndText() const { return EndText_; }

    // Waits until the files have handled every row posted so far; false after Wait.
    bool WaitWritten(std::chrono::milliseconds Wait) { return Session_.WaitWritten(Wait); }
    // Ends the session for Reason, or for the interruption that stopped the program: the rows
    // still queued are written. What could not be, when any.
    std::optional<std::string> Close(const std::string& Reason) {
        return Session_.Close(Interrupted_.value_or(Reason));
    }

    const TBenchSession& Session() const { return Session_; }
    // For the lab link, which tells of it and writes its news to its events file.
    TBenchSession& Session() { return Session_; }

  private:
    // Finds the boards: both, or the relay board alone to finish a run's end.
    std::optional<TExitCode> Detect(bool BothBoards);
    std::optional<TExitCode> Begun();
    // The exit code when the session refused to start or go on: why, on standard error.
    TExitCode Refused(const std::string& Otherwise);
    // How the run that is over ended.
    TExitCode Ended();

    // TRunWatch
    void LogRow(const TLogRow& Row, const TRunState& Run) override;
    void Event(const TRunEvent& Event) override;

    TRunDriverOptions Options_;
    TConsole& Console_;
    // The session is read rather than shown.
    TNoRunWindow Window_;
    TBenchSession Session_;
    bool Started_ = false;
    std::optional<std::string> EndAsked_;
    bool EndSent_ = false;
    bool HaltTold_ = false;
    bool GaveUpOnRelays_ = false;
    std::optional<std::string> Interrupted_;
    std::string EndText_;
    const TLabLink* Link_ = nullptr;
    const TAlarms* Alarms_ = nullptr;
};

}  // namespace quillon
