#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/LocalClock.h"

namespace quillon {

// What an alarm tells of; each but the test is switched on or off in [ALARMS].
enum TAlarmKind : uint8_t {
    akHalt,
    akRunEnd,
    akDeviceError,
    akRelaysStuck,
    akInterrupted,
    akLabLink,
    akTest,
};
inline constexpr int kSwitchedAlarmKinds = akTest;

// "halt", "run-end", ...: the kind as the webhook's JSON and the queue file name it.
const char* AlarmKindName(TAlarmKind Kind);
// The kind of a name AlarmKindName gives; none for another text.
std::optional<TAlarmKind> AlarmKindOfName(const std::string& Name);

// One alarm, or the all-clear of one, as it is queued and sent.
struct TAlarm {
    // Random, 32 hex digits: a receiver that gets a message twice (a retry after a lost answer)
    // can tell.
    std::string Id;
    TAlarmKind Kind = akTest;
    bool Cleared = false;
    TLocalTime Raised;
    // The bench that raises it, as people know it.
    std::string Bench;
    // Whole seconds of run time; none outside a run.
    std::optional<int32_t> RunSecs;
    std::string Relay;
    // A halt's reading and limits: "5.4V", "4.9V to 5.1V".
    std::string Reading;
    std::string Limits;
    // What the events file told, as it told it.
    std::string Detail;
    // A run's end: its verdict ("PASS", "FAIL", "INCOMPLETE") and its report's files.
    std::string Verdict;
    std::string Report;
};

}  // namespace quillon
