#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hardware/DeviceLibrary.h"
#include "support/BenchWiring.h"

namespace quillon {

// The block the A/D board gets before every run and every tare: sixteen 1s, then 0, 20,
// 0x70, 15.
std::array<uint8_t, kADConfigLength> ADConfigBlock();

// "Error n configuring A/D." for a library code n; a failed tare scan says the same.
std::string ADErrorText(uint32_t code);

struct TADOutcome {
    uint32_t Code = 0;    // the library's result, 0 on success
    std::string Message;  // for USBReportLabel when Code is not 0; empty otherwise
};

// Sends the configuration block with its length to the A/D board at adDevice.
TADOutcome ConfigureAD(TDeviceLibrary& library, int32_t adDevice);

struct TTareOutcome {
    bool Taken = false;   // the scan succeeded: TareV is new and is to be stored
    double TareV = 0;     // the new offset when Taken, else the previous one
    std::string Message;  // the last error to show, empty when both steps succeeded
};

// Configures the A/D board (a failure is reported but does not stop the tare), scans it and
// takes the raw channel 0 as the new zero offset. A failed scan holds no measurement, and a
// channel 0 that is not a finite number is no offset: both keep previousTareV, and nothing is
// to be stored.
TTareOutcome TareAD(TDeviceLibrary& library, int32_t adDevice, double previousTareV);

// A channel's voltage at the supply: the raw value less the tare, times the 10:1 divider.
double ScaledADVolts(double rawV, double tareV);

}  // namespace quillon
