#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon {

// The fixed facts of the bench that the plan, run control and the simulated bench all rely
// on: eight relays, each switching one supply onto its own A/D channel through a divider.
constexpr int32_t kRelayCount = 8;
constexpr int32_t kChannelCount = 16;   // channels in one A/D scan; relay i reads channel i
constexpr double kADDivider = 10.0;     // supply volts per A/D volt
constexpr size_t kADConfigLength = 20;  // bytes of the A/D configuration block

// A device index, or kNoDevice when the board is missing.
constexpr int32_t kNoDevice = -1;
// The relay word with every relay open (bit i set: relay i open; bits 8..15 clear).
constexpr int32_t kAllRelaysOpen = 0x00FF;

}  // namespace quillon
