#pragma once

#include <cstdint>

#include "run/RunControl.h"

namespace quillon {

// The cycle tick of a running run, every 15 ms: it scans the A/D board, advances the run's
// clocks by the time the counter measured, writes the log row at the log point, ends the run
// when its time is up, and switches the relays on the plan's timetable or compares the closed
// relays' voltages, halting on a fault.
class TCycleTick {
  public:
    TCycleTick(TRunContext Context, TRunControl& Control) : X_(Context), Control_(Control) {}

    void TestTimeTimer();

  private:
    // The clocks, countdown, progress, cycle wrap, log point and end of run; false when the
    // run ended.
    bool AdvanceRun(float Step, bool& Refresh);
    // Whether the A/D scans have failed for a whole second of running ticks, counted from
    // the first failure.
    bool ScanFailedTooLong(uint32_t Scanned, int64_t Now);
    void SwitchOrCompare(int64_t Now, bool ReadingsValid);
    // Halts on the relays out of tolerance in Faults, each told in a row of its own.
    void ReportVoltageFault(uint16_t Faults);

    TRunContext X_;
    TRunControl& Control_;
};

}  // namespace quillon
