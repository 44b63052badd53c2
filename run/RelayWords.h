#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/TestPlan.h"
#include "run/record/RunState.h"

namespace quillon {

// The relays that must be closed at cycleSecs: bit i clear for each relay in use with
// On <= cycleSecs <= Off. Relays not in use stay open; bits 8..15 stay clear.
uint16_t WantedRelayWord(const TTestPlan& plan, double cycleSecs);

// The closed relays (clear in wanted) whose reading is not a finite number or does not lie
// within TolV of TarV.
uint16_t FaultWord(const TTestPlan& plan, const std::array<double, kChannelCount>& readings,
                   uint16_t wanted);

// "PS2, expected 5V, got 4.62V; PS3, ... V. Click Reset or Resume to clear this fault."
std::string FaultText(const TTestPlan& plan, const std::array<double, kChannelCount>& readings,
                      uint16_t faults);

// The next word the relay recovery writes: relayOut with its highest relay that differs from
// relayGoal switched, whether that relay is in use or not; none when no relay differs.
std::optional<uint16_t> RecoveryStepWord(int32_t relayOut, int32_t relayGoal);

// "Error n writing to relays(will retry)." for a library code n.
std::string RelayWriteErrorText(uint32_t code);

// "Error n reading from A/D (will retry)." for a library code n.
std::string ADReadErrorText(uint32_t code);

// "A/D not answering: Error n reading from A/D."
std::string ADNotAnsweringText(uint32_t code);

// The halt report when the A/D board has not answered for a while: "A/D not answering: Error
// n reading from A/D. Click Reset or Resume to clear this fault."
std::string ADFaultText(uint32_t code);

// "n Cycles Completed", also for 1.
std::string CompletedText(int32_t CyclesDone);

// A report text less its last line ("...\r\n(Resetting relays first...)" loses the second).
std::string WithoutLastLine(const std::string& text);

}  // namespace quillon
