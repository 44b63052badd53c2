#pragma once

#include <optional>
#include <string>

#include "app/headless/ConsoleWriter.h"
#include "app/headless/ExitCodes.h"
#include "app/headless/RunArguments.h"
#include "run/BenchSession.h"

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
// does when asked, ends or holds it at a halt, resumes a held one when asked, shows it on the
// console and says how it ended. Its caller calls Check often (a few times a second) and ends
// the program with the code Check gives once there is one.
class TRunDriver final : private TRunWindow, private TRunWatch {
  public:
    // Services.Watch is the driver's own.
    TRunDriver(TBenchSessionServices Services, TRunDriverOptions Options, TConsole& Console);
    TRunDriver(const TRunDriver&) = delete;
    TRunDriver& operator=(const TRunDriver&) = delete;

    // Why the chosen device library cannot be used, told before detection.
    void ReportDeviceError(const std::string& Message) { Session_.ReportDeviceError(Message); }
    // Finds the boards and starts a run on Plan; the exit code when it cannot.
    std::optional<TExitCode> Start(const TTestPlan& Plan);
    // Finds the boards and goes on with an interrupted run; the exit code when it cannot.
    std::optional<TExitCode> Resume(const TRunJournal& Journal);
    // Lets an interrupted run go, as the window's Discard does.
    void Discard(const TRunJournal& Journal) { Session_.DiscardInterrupted(Journal); }

    // Ctrl-C or SIGTERM: the run ends as End ends it. Asked again while the relays are being
    // opened, it says so and waits.
    void EndRequested(const std::string& Reason);
    // SIGUSR1: a run held at a halt goes on, its run time kept.
    void ResumeRequested();

    // Ends a halted run when told to, shows the status; the exit code once the run is over.
    std::optional<TExitCode> Check();
    // One line on how the run ended, for standard error.
    const std::string& EndText() const { return EndText_; }

    // Waits until the files have handled every row posted so far; false after Wait.
    bool WaitWritten(std::chrono::milliseconds Wait) { return Session_.WaitWritten(Wait); }
    // Ends the session: the rows still queued are written. What could not be, when any.
    std::optional<std::string> Close(const std::string& Reason) { return Session_.Close(Reason); }

    const TBenchSession& Session() const { return Session_; }

  private:
    std::optional<TExitCode> Detect();
    std::optional<TExitCode> Begun();

    // TRunWindow: the session's displays; the driver reads the session instead.
    void SetProcessReport(const std::string&) override {}
    void SetUSBReport(const std::string&, const std::string&) override {}
    void SetCompletedText(const std::string&) override {}
    void ShowDetection(const std::string& DetectLabel, bool) override {
        DetectLabel_ = DetectLabel;
    }
    void SetGoButtonPauses(bool) override {}
    void SetPlanControlsEnabled(bool) override {}
    void SetResetResumeEnabled(bool) override {}
    void ShowDonePanel(bool) override {}
    void ResetCursor() override {}
    void SetProgressMax(int) override {}
    void SetProgressPosition(int) override {}
    void UpdateDoneTimes() override {}
    void UpdateCountdown() override {}
    void RequestDiagramRepaint() override {}

    // TRunWatch
    void LogRow(const TLogRow& Row, const TRunState& Run) override;
    void Event(const TRunEvent& Event) override;

    TRunDriverOptions Options_;
    TConsole& Console_;
    TBenchSession Session_;
    std::string DetectLabel_;
    bool Started_ = false;
    std::optional<std::string> EndAsked_;
    bool EndSent_ = false;
    bool EndedByHalt_ = false;
    bool HaltTold_ = false;
    std::string HaltReport_;
    std::string EndText_;
};

}  // namespace quillon
