#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/LocalClock.h"

namespace quillon {

// What happened, as the events file names it.
enum TRunEventKind : uint8_t {
    reStarted,
    rePaused,
    reResumed,
    reReset,
    reEndedByOperator,
    reEndedByTime,
    reHalted,
    reRelaysOpened,
    reDeviceError,
    reDeviceOK,
    reLogError,
    reLogResumed,
    reTare,
    reSettingsSaved,
    reProgramEnded,
    reInterrupted,
    reResumedAfterInterruption,
    reInterruptedDiscarded,
    reReportWritten,
    reEndedAtHalt,
    rePlanNotCarriedOut,
    reRelaysMayBeClosed,
    // The lab's broker: the link lost and back, a command taken from it.
    reLabLinkLost,
    reLabLinkBack,
    reLabCommand,
    // The alarms: one sent to a place, or why one could not be.
    reAlarmSent,
    reAlarmFailed,
    // The run's store could not be made, read or written: the run goes on without it.
    reStoreError,
};
// The last of the kinds, for whoever goes through them all.
inline constexpr TRunEventKind kLastRunEventKind = reStoreError;

// The name in the events file's Event column: short and fixed, for a spreadsheet's filter.
const char* EventName(TRunEventKind kind);

// One event, stamped with the moment it happened.
struct TRunEvent {
    TLocalTime Time;
    // Whole seconds of run time and the cycles completed; none outside a run.
    std::optional<int32_t> RunSecs;
    int32_t CyclesDone = 0;
    TRunEventKind Kind = reStarted;
    std::string Relay;  // the relay's name when the event is about one relay
    std::string Detail;
};

// Where the record of runs goes; the main window keeps it in the events file.
class TRunRecord {
  public:
    virtual void Record(const TRunEvent& event) = 0;

  protected:
    ~TRunRecord() = default;
};

}  // namespace quillon
