#pragma once

#include "run/files/CsvLog.h"
#include "run/record/RunRecord.h"
#include "run/record/RunState.h"

namespace quillon {

// Hears a run's log rows and events as they are handed to the files, on the session's thread,
// for a program without a window to show them as they come.
class TRunWatch {
  public:
    // Run is the run's state at the row: its clocks and cycles.
    virtual void LogRow(const TLogRow& Row, const TRunState& Run) = 0;
    virtual void Event(const TRunEvent& Event) = 0;

  protected:
    ~TRunWatch() = default;
};

}  // namespace quillon
