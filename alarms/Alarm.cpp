/*
 * Turns alarm kinds into the fixed texts of the webhook and the queue file, and back, both ways
 * through one table.
 */
#include "alarms/Alarm.h"

#include <array>

namespace quillon {

namespace {

// In the enum's order, as the kind itself is the index.
constexpr std::array<const char*, akTest + 1> kNames = {
    "halt", "run-end", "device-error", "relays-stuck", "interrupted", "lab-link", "test"};

}  // namespace

const char* AlarmKindName(TAlarmKind Kind) {
    return kNames[Kind];
}

std::optional<TAlarmKind> AlarmKindOfName(const std::string& Name) {
    for (size_t Kind = 0; Kind < kNames.size(); ++Kind) {
        if (Name == kNames[Kind]) {
            return static_cast<TAlarmKind>(Kind);
        }
    }
    return std::nullopt;
}

}  // namespace quillon
