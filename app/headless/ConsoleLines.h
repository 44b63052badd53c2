#pragma once

// What a run without a window prints: the status line a terminal shows in place, one plain line
// per log row and event, or one JSON object per line for another program.

#include <optional>
#include <string>

#include "model/BenchState.h"
#include "model/TestPlan.h"
#include "platform/SingleInstanceLock.h"
#include "run/files/CsvLog.h"
#include "run/record/RunJournal.h"
#include "run/record/RunRecord.h"
#include "run/record/RunState.h"

namespace quillon {

// Where a run stands, as far as the status line tells.
struct TRunPhaseFacts {
    bool Running = false;     // the cycle tick runs
    bool Recovering = false;  // the relay recovery opens relays
    bool Halted = false;
    TPendingAction Pending = paNone;
};

// "Running", "Halted", "Halted, opening relays", "Ending, opening relays", "Opening relays".
std::string PhaseText(const TRunPhaseFacts& Phase);

// Each relay in use: "PS1 4.99 ok", "PS2 open", "PS3 4.52 low (4.90..5.10)", "PS4 --" when the
// last scan failed; readings are compared only for closed relays, as the run compares them.
std::string RelayReadingsText(const TTestPlan& Plan, const TRunState& Run, int32_t RelayOut);

// The status line: phase, the outside links' states (the lab link's, and the alarms' while they
// fail; none without either), run time of the overall time, time left, cycles, then the relays; cut
// to Columns less one (a line that fills the terminal would wrap); whole when Columns is 0.
std::string StatusLineText(const TRunPhaseFacts& Phase, const std::string& Link,
                           const TTestPlan& Plan, const TRunState& Run, int32_t RelayOut,
                           int Columns);

// A log row as a plain line: "2024-03-14 09:05:07 run 0:00:05 left 0:00:05 cycles 1 PS1 ...".
std::string RowLine(const TLogRow& Row, const TRunState& Run, const TTestPlan& Plan);
// An event as a plain line: "2024-03-14 09:05:07 run 0:00:05 cycles 1 Halted PS2: detail".
std::string EventLine(const TRunEvent& Event);

// The same as one JSON object each, on one line.
std::string RowJson(const TLogRow& Row, const TRunState& Run, const TTestPlan& Plan);
std::string EventJson(const TRunEvent& Event);

// What status says of the run journal at Path: none, a run going or interrupted, or one that
// cannot be gone on from, with why; and from the look at the settings folder's lock (Copy)
// whether a copy runs and which process it is: a journal saying "running" with the lock free
// is a dead copy's, which start --resume goes on with.
std::string JournalStatusText(const std::optional<TJournalRead>& Read, const std::string& Path,
                              const TLockLook& Copy);
std::string JournalStatusJson(const std::optional<TJournalRead>& Read, const std::string& Path,
                              const TLockLook& Copy);

}  // namespace quillon
