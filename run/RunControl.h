#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hardware/DeviceLibrary.h"
#include "model/BenchState.h"
#include "model/TestPlan.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "platform/Timer.h"
#include "run/RunFiles.h"
#include "run/RunTexts.h"
#include "run/RunTrend.h"
#include "run/RunWindow.h"
#include "run/record/RunJournal.h"
#include "run/record/RunRecorder.h"
#include "run/record/RunState.h"
#include "run/record/RunTally.h"

namespace quillon {

// The halt report of the operator's pause, which tells it from a fault's.
inline constexpr const char* kPausedReport = "Stopped. Click Reset or Resume to clear this.";

// What run control and the cycle tick work on; all of it the session's.
struct TRunContext {
    const TTestPlan& Plan;
    TBenchState& Bench;
    TRunState& Run;
    TDeviceLibrary& Devices;
    const TPerformanceCounter& Counter;
    const TLocalClock& Clock;
    TTimer& TestTime;     // the cycle tick: enabled while a run is active
    TTimer& RecoverTime;  // the relay recovery: enabled while it opens relays
    TRunRecorder& Recorder;
    TRunFiles& Files;
    TRunTexts& Texts;
    TRunWindow& Window;
    float TickPeriod = 0;         // seconds per count of the counter
    int64_t HalfSecondTicks = 0;  // counts in half a second
    TRunTrend& Trend;             // keeps the readings the cycle tick compares
    TRunTally& Tally;             // counts them and the relays' switches, for the run's report
};

// Start, pause, end, reset and resume of a run, and the relay recovery that opens every closed
// relay first; each tells the run's record what happened.
class TRunControl {
  public:
    explicit TRunControl(TRunContext Context) : X_(Context) {}

    // Begins the run, or has the recovery open the relays first.
    void StartRun();
    void Pause();
    // End, from the operator: nothing outside a run.
    void End();
    // Ends the run, or has the recovery open the relays first.
    void EndRun();
    void Reset();
    void Resume();
    // Goes on with an interrupted run from its journal, the relays opened first: the clocks,
    // the log cadence and the tally where the journal left them, halted again if the run was,
    // with what its halt said.
    void ResumeInterrupted(const TRunJournal& Journal);
    // Goes on with the end of a run whose program stopped while the end waited for its relays:
    // the run comes back as it was ending, and ends once the relays are open. Of a run whose
    // end was told, only the report is made.
    void ResumeEnding(const TRunJournal& Journal);
    // The report of an interrupted run let go, from its journal, Discarded the event that let it
    // go; the plan and the run's state stay as they are.
    void ReportDiscarded(const TRunJournal& Journal, const TRunEvent& Discarded);
    // A start that waits for the relays to be opened does not happen; they are opened all
    // the same.
    void CancelStart();
    void RecoverTimeTimer();
    // Holds the run with Report shown; Reset and Resume wait until every relay is open, the
    // report saying so meanwhile.
    void Halt(std::string Report);
    // The relay word the board is behind on, if any, is given up: the plan has moved on, or
    // the run stops switching, and that switch of the plan never reached the board.
    void GiveUpBehindWord();

  private:
    void WaitForRelays(TPendingAction Action);
    // The window as an active run has it: Start become Pause, the plan's fields locked, the
    // finish estimates shown and the progress at the run's time.
    void ShowRunActive();
    // Tells, after a while of failed writes and then every so often, which relays the
    // recovery has not been able to open.
    void TellIfStuck(const std::string& Error);
    // What Reset and Resume share: the cycle from its second 0, the fault cleared.
    void ContinueRun();
    // The report of the run, ended at Ended.
    TRunReport Report(const TLocalTime& Ended) const;

    TRunContext X_;
    // The interrupted run the next StartRun goes on with.
    std::optional<TRunJournal> ResumeFrom_;
};

}  // namespace quillon
