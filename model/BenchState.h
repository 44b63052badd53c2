#pragma once

#include <cstdint>
#include <string>

#include "support/BenchWiring.h"

namespace quillon {

// Which boards are in use and the relay words (bit i set: relay i open).
struct TBenchState {
    int32_t RelayDevice = kNoDevice;
    int32_t ADDevice = kNoDevice;
    int32_t RelayOut = kAllRelaysOpen;   // last read from or written to the relay board
    int32_t RelayGoal = kAllRelaysOpen;  // what the relay recovery must reach
    std::string DetectLabel;             // how the last detection named the boards it found
    std::string DetectedBoards;          // and the boards by their product IDs, for the report
};

}  // namespace quillon
