/*
 * Turns the [SIMULATOR] entries into settings in one pass over the list, starting from the
 * defaults. Each known key has its value converted and checked before the setting is replaced, so
 * a bad line neither stops the pass nor undoes an earlier good one.
 */
#include "hardware/simulator/SimulatorSettings.h"

#include <charconv>
#include <cmath>
#include <string>

#include "support/TheseUtils.h"

namespace quillon {

// Leading blanks, an optional sign, a decimal number with optional fraction and exponent, up
// to the end; finite. Leaves value untouched on failure.
static bool StrictStrToDouble(const std::string& text, double& value) {
    size_t first = 0;
    while (first < text.size() && text[first] == ' ') {
        ++first;
    }
    // from_chars takes a minus but no plus.
    if (first < text.size() && text[first] == '+' &&
        (first + 1 == text.size() || text[first + 1] != '-')) {
        // For "+-5" the plus is kept, so from_chars stops at it and the text is refused; skipping
        // it would let the value through as -5.
        ++first;
    }
    const char* begin = text.data() + first;
    const char* end = text.data() + text.size();
    double parsed = 0;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    // from_chars also accepts "inf" and "nan", hence the finite check. stop != end refuses
    // trailing text, so "5 V" fails as a whole.
    if (begin == end || error != std::errc() || stop != end || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

static void ApplyBoardSwitch(const std::string& text, bool& present) {
    int32_t value = 0;
    if (StrictStrToInt(text, value) && (value == 0 || value == 1)) {
        present = value == 1;
    }
}

TSimulatorSettings SimulatorSettingsFromIni(const std::vector<TIniEntry>& entries) {
    TSimulatorSettings settings;
    for (const TIniEntry& entry : entries) {
        if (entry.Section != "SIMULATOR") {
            continue;
        }
        const std::string& key = entry.Key;
        if (key.size() == 3 && key[0] == 'P' && key[1] == 'S' && key[2] >= '1' && key[2] <= '8') {
            // PS3 gives index 2. The result can be ignored because a failed conversion leaves the
            // supply untouched.
            StrictStrToDouble(entry.Value, settings.SupplyV[key[2] - '1']);
        } else if (key == "NOISE") {
            // Parsed into a local first, as the sign is checked only after the conversion: -0.1
            // converts but must not reach settings.
            double noise = 0;
            if (StrictStrToDouble(entry.Value, noise) && noise >= 0) {
                settings.NoiseV = noise;
            }
        } else if (key == "OFFSET") {
            StrictStrToDouble(entry.Value, settings.OffsetV);
        } else if (key == "RELAYS") {
            int32_t word = 0;
            if (StrictStrToInt(entry.Value, word) && word >= 0 && word <= 0xFFFF) {
                settings.RelayWord = static_cast<uint16_t>(word);
            }
        } else if (key == "RELAYBOARD") {
            ApplyBoardSwitch(entry.Value, settings.RelayBoard);
        } else if (key == "ADBOARD") {
            ApplyBoardSwitch(entry.Value, settings.ADBoard);
        }
    }
    return settings;
}

}  // namespace quillon
