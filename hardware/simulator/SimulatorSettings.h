#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/IniFile.h"
#include "support/BenchWiring.h"

namespace quillon {

// How the simulated bench is wired up: what the INI file's [SIMULATOR] section can set.
struct TSimulatorSettings {
    std::array<double, kRelayCount> SupplyV{5, 5, 5, 5, 5, 5, 5, 5};  // PS1..PS8
    double NoiseV = 0.005;                                            // peak, at the supply side
    double OffsetV = 0;                                               // added to every raw channel
    uint16_t RelayWord = 255;                                         // outputs at power-up
    bool RelayBoard = true;
    bool ADBoard = true;
    uint64_t Seed = 6;  // noise generator; fixed so every run of a test sees the same noise
};

// The defaults overridden by the [SIMULATOR] entries, later lines over earlier ones. Keys:
// PS1..PS8 and OFFSET (volts), NOISE (volts, not negative), RELAYS (0..65535), RELAYBOARD and
// ADBOARD (0 leaves the board out, 1 puts it in). A value that does not convert, or lies out
// of its range, leaves the setting as it was.
TSimulatorSettings SimulatorSettingsFromIni(const std::vector<TIniEntry>& entries);

}  // namespace quillon
