#include "hardware/simulator/SimulatedBench.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillon {

static bool RelayClosed(uint16_t outputs, size_t relay) {
    return (outputs & (1u << relay)) == 0;
}

TSimulatedBench::TSimulatedBench(const TSimulatorSettings& settings,
                                 const TPerformanceCounter& counter)
    : Settings(settings), Counter(counter), Outputs(settings.RelayWord), Noise(settings.Seed) {
    // The bench has been standing like this for a while: every channel has settled.
    const int64_t now = Counter.Count();
    for (size_t relay = 0; relay < LevelAtSwitch.size(); ++relay) {
        LevelAtSwitch[relay] = RelayClosed(Outputs, relay) ? 1 : 0;
        SwitchCount[relay] = now;
    }
}

void TSimulatedBench::FailNext(TDeviceCall call, uint32_t code, uint32_t count) {
    Failures[call] = {code, count};
}

bool TSimulatedBench::TakeFailure(TDeviceCall call, uint32_t& code) {
    TFailOrder& order = Failures[call];
    if (order.Count == 0) {
        return false;
    }
    --order.Count;
    code = order.Code;
    return true;
}

bool TSimulatedBench::HasRelayBoard(uint32_t index) const {
    return Settings.RelayBoard && index == kSimRelayIndex;
}

bool TSimulatedBench::HasADBoard(uint32_t index) const {
    return Settings.ADBoard && index == kSimADIndex;
}

double TSimulatedBench::Level(size_t relay, int64_t now) const {
    const double target = RelayClosed(Outputs, relay) ? 1 : 0;
    const double elapsed = std::max<double>(0, static_cast<double>(now - SwitchCount[relay])) /
                           static_cast<double>(Counter.Frequency());
    return target + (LevelAtSwitch[relay] - target) * std::exp(-elapsed / kSimSettleSecs);
}

uint32_t TSimulatedBench::GetDevices() {
    uint32_t code = 0;
    if (TakeFailure(dcGetDevices, code)) {
        return code;
    }
    return (Settings.RelayBoard ? 1u << kSimRelayIndex : 0) |
           (Settings.ADBoard ? 1u << kSimADIndex : 0);
}

uint32_t TSimulatedBench::QueryDeviceInfo(uint32_t index, uint32_t* pid, void*, void*, void*,
                                          void*) {
    uint32_t code = 0;
    if (TakeFailure(dcQueryDeviceInfo, code)) {
        return code;
    }
    if (!HasRelayBoard(index) && !HasADBoard(index)) {
        return kErrorDeviceNotConnected;
    }
    if (pid == nullptr) {
        return kErrorInvalidParameter;
    }
    *pid = HasRelayBoard(index) ? kSimRelayPid : kSimADPid;
    return 0;
}

uint32_t TSimulatedBench::Kestrix_CloseDevice(uint32_t index) {
    uint32_t code = 0;
    if (TakeFailure(dcCloseDevice, code)) {
        return code;
    }
    // Closing drops the handle only; the relays keep their state.
    return HasRelayBoard(index) || HasADBoard(index) ? 0 : kErrorDeviceNotConnected;
}

uint32_t TSimulatedBench::DIO_ReadAll(uint32_t index, void* buffer) {
    uint32_t code = 0;
    if (TakeFailure(dcReadAll, code)) {
        return code;
    }
    if (!HasRelayBoard(index)) {
        return kErrorDeviceNotConnected;
    }
    if (buffer == nullptr) {
        return kErrorInvalidParameter;
    }
    const uint32_t word = Outputs;
    std::memcpy(buffer, &word, sizeof word);
    return 0;
}

uint32_t TSimulatedBench::DIO_WriteAll(uint32_t index, void* buffer) {
    uint32_t code = 0;
    if (TakeFailure(dcWriteAll, code)) {
        return code;
    }
    if (!HasRelayBoard(index)) {
        return kErrorDeviceNotConnected;
    }
    if (buffer == nullptr) {
        return kErrorInvalidParameter;
    }
    uint16_t word = 0;
    std::memcpy(&word, buffer, sizeof word);
    const int64_t now = Counter.Count();
    for (size_t relay = 0; relay < LevelAtSwitch.size(); ++relay) {
        if (RelayClosed(word, relay) != RelayClosed(Outputs, relay)) {
            LevelAtSwitch[relay] = Level(relay, now);
            SwitchCount[relay] = now;
        }
    }
    Outputs = word;
    return 0;
}

uint32_t TSimulatedBench::ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length) {
    uint32_t code = 0;
    if (TakeFailure(dcSetConfig, code)) {
        return code;
    }
    if (!HasADBoard(index)) {
        return kErrorDeviceNotConnected;
    }
    if (block == nullptr || length == nullptr || *length != kADConfigLength) {
        return kErrorInvalidParameter;
    }
    return 0;
}

uint32_t TSimulatedBench::ADC_GetScanV(uint32_t index, double* volts) {
    uint32_t code = 0;
    if (TakeFailure(dcGetScanV, code)) {
        return code;
    }
    if (!HasADBoard(index)) {
        return kErrorDeviceNotConnected;
    }
    if (volts == nullptr) {
        return kErrorInvalidParameter;
    }
    const int64_t now = Counter.Count();
    std::uniform_real_distribution<double> noise(-Settings.NoiseV, Settings.NoiseV);
    for (int32_t channel = 0; channel < kChannelCount; ++channel) {
        const double supply = channel < kRelayCount ? Settings.SupplyV[channel] *
                                                          Level(static_cast<size_t>(channel), now)
                                                    : 0;
        volts[channel] = (supply + noise(Noise)) / kADDivider + Settings.OffsetV;
    }
    return 0;
}

}  // namespace quillon
