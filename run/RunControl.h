#pragma once

#include <string>

#include "hardware/DeviceLibrary.h"
#include "model/BenchState.h"
#include "model/TestPlan.h"
#include "platform/PerformanceCounter.h"
#include "platform/UserFeedback.h"
#include "run/RunRecorder.h"
#include "run/RunState.h"
#include "run/RunWindow.h"

namespace quillon {

// What run control works on; all of it owned by the window.
struct TRunContext {
    const TTestPlan& Plan;
    TBenchState& Bench;
    TRunState& Run;
    TDeviceLibrary& Devices;
    const TPerformanceCounter& Counter;
    TUserFeedback& Feedback;
    TRunWindow& Window;
    TRunRecorder& Recorder;
    const float& TickPeriod;
    const int64_t& HalfSecondTicks;
};

// Start, pause, end, reset and resume of a run, the relay recovery that opens every closed
// relay first, and the cycle tick; each tells the run's record what happened.
class TRunControl {
  public:
    explicit TRunControl(TRunContext context) : X(context) {}

    void GoButtonClick();
    void StartRun();
    void PauseButtonClick();
    void StopButtonClick();
    void EndRun();
    void ResetButtonClick();
    void ResumeButtonClick();
    void RecoverTimeTimer();
    void TestTimeTimer();

  private:
    // Holds the run with report shown; Reset and Resume wait until every relay is open, the
    // report saying so meanwhile.
    void Halt(std::string report);
    // Halts on the relays out of tolerance in faults, each told in a row of its own.
    void ReportVoltageFault(uint16_t faults);
    void WaitForRelays(TPendingAction action);
    // What Reset and Resume share: the cycle from its second 0, the fault cleared.
    void ContinueRun();
    // The tick's clocks, countdown, progress, cycle wrap, log point and end of run; false
    // when the run ended.
    bool AdvanceRun(float step, bool& refresh);
    // Whether the A/D scans have failed for a whole second of running ticks, counted from
    // the first failure.
    bool ScanFailedTooLong(uint32_t scanned, int64_t now);
    void SwitchOrCompare(int64_t now, bool readingsValid);

    TRunContext X;
};

}  // namespace quillon
