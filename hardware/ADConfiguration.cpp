/*
 * Configures the A/D board, takes its zero offset and turns raw channel values into supply
 * voltages. ConfigureAD sends the block that ADConfigBlock builds, and TareAD calls it before
 * scanning. No state is kept here: the caller holds the offset and passes it to ScaledADVolts.
 */
#include "hardware/ADConfiguration.h"

#include <cmath>

#include "support/TheseUtils.h"

namespace quillon {

std::array<uint8_t, kADConfigLength> ADConfigBlock() {
    std::array<uint8_t, kADConfigLength> block{};
    for (int32_t channel = 0; channel < kChannelCount; ++channel) {
        block[channel] = 1;
    }
    block[16] = 0;
    block[17] = 20;
    block[18] = 0x70;
    block[19] = 15;
    return block;
}

std::string ADErrorText(uint32_t code) {
    return "Error " + std::to_string(code) + " configuring A/D.";
}

TADOutcome ConfigureAD(TDeviceLibrary& library, int32_t adDevice) {
    std::array<uint8_t, kADConfigLength> block = ADConfigBlock();
    uint32_t length = kADConfigLength;
    TADOutcome outcome;
    outcome.Code = library.ADC_SetConfig(static_cast<uint32_t>(adDevice), block.data(), &length);
    if (outcome.Code != 0) {
        outcome.Message = ADErrorText(outcome.Code);
    }
    return outcome;
}

TTareOutcome TareAD(TDeviceLibrary& library, int32_t adDevice, double previousTareV) {
    TTareOutcome outcome;
    // Set before the steps that can fail, so both early returns hand back the old offset.
    outcome.TareV = previousTareV;
    outcome.Message = ConfigureAD(library, adDevice).Message;
    std::array<double, kChannelCount> scan{};
    const uint32_t code = library.ADC_GetScanV(static_cast<uint32_t>(adDevice), scan.data());
    if (code != 0) {
        outcome.Message = ADErrorText(code);
        return outcome;
    }
    // A value that is not a number would fault every closed relay, and the settings cannot
    // keep it.
    if (!std::isfinite(scan[0])) {
        outcome.Message = "Tare refused: A/D channel 0 reads " + FloatToDecStr(2, scan[0]) +
                          "; the offset stays " + FloatToDecStr(6, previousTareV) + "V.";
        return outcome;
    }
    // Message may still hold a configuration error here, so Taken tells success, not an empty
    // Message.
    outcome.Taken = true;
    outcome.TareV = scan[0];
    return outcome;
}

// The tare comes off before scaling, as it is a raw value too: raw 0.52 with tare 0.02 gives 0.5 x
// 10 = 5 V.
double ScaledADVolts(double rawV, double tareV) {
    return (rawV - tareV) * kADDivider;
}

}  // namespace quillon
