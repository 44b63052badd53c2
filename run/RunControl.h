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
#include "run/RunJournal.h"
#include "run/RunRecorder.h"
#include "run/RunState.h"
#include "run/RunTally.h"
#include "run/RunTexts.h"
#include "run/RunTrend.h"
#include "run/RunWindow.h"

namespace quillon {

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

    // Start, from the operator: nothing during a run; false, and nothing done, unless the plan
    // is valid and both boards are there.
    bool Start();
    // Begins the run, or has the recovery open the relays first.
    void StartRun();
    void Pause();
    // End, from the operator: nothing outside a run.
    void End();
    // Ends the run, or has the recovery open the relays first.
    void EndRun();
    void Reset();
    void Resume();
    // Goes on with an interrupted run from its journal, the relays opened first: the clocks
    // and the log cadence where the journal left them, halted again if the run was.
    void ResumeInterrupted(const TRunJournal& Journal);
    void RecoverTimeTimer();
    // Holds the run with Report shown; Reset and Resume wait until every relay is open, the
    // report saying so meanwhile.
    void Halt(std::string Report);

  private:
    void WaitForRelays(TPendingAction Action);
    // What Reset and Resume share: the cycle from its second 0, the fault cleared.
    void ContinueRun();
    // The report of the run ending now.
    TRunReport Report() const;

    TRunContext X_;
    // The interrupted run the next StartRun goes on with.
    std::optional<TRunJournal> ResumeFrom_;
};

}  // namespace quillon
