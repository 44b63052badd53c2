#pragma once

#include <array>
#include <cstdint>

#include "model/TestPlan.h"
#include "support/BenchWiring.h"
#include "support/JsonText.h"

namespace quillon {

// A reading of relay i against its limits: "ok", "low" or "high".
const char* ReadingVerdict(const TTestPlan& Plan, const std::array<double, kChannelCount>& Readings,
                           int32_t i);

// Each relay in use as other programs read it: its name, whether it is closed, its reading
// (null when not Measured), TarV, TolV, and whether the reading is within them (null for an
// open relay or no reading).
TJson RelaysJson(const TTestPlan& Plan, const std::array<double, kChannelCount>& Readings,
                 bool Measured, int32_t RelayOut);

}  // namespace quillon
