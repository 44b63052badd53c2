/*
 * Simulates the two boards by keeping an output word and, for each relay, the level and counter
 * reading at its last change. Relay writes and plugging the relay board go through Switch, which
 * records these; ADC_GetScanV works the voltages out from them through Level when asked, so
 * nothing has to run in between. Each device call first passes through StartCall, which may delay
 * it or end it with an ordered code.
 */
#include "hardware/simulator/SimulatedBench.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillon {

// A set bit means open: the word 0xFFFE closes relay 0 alone.
static bool ClosedIn(uint16_t outputs, size_t relay) {
    return (outputs & (1u << relay)) == 0;
}

// The outputs of a relay board that has no power: every relay open.
constexpr uint16_t kUnpoweredWord = kAllRelaysOpen;

TSimulatedBench::TSimulatedBench(const TSimulatorSettings& settings,
                                 const TPerformanceCounter& counter, TSleeper& sleeper)
    : Settings_(settings),
      Counter_(counter),
      Sleeper_(sleeper),
      Outputs_(settings.RelayBoard ? settings.RelayWord : kUnpoweredWord),
      Noise_(settings.Seed) {
    // The bench has been standing like this for a while: every channel has settled.
    const int64_t now = Counter_.Count();
    for (size_t relay = 0; relay < LevelAtSwitch_.size(); ++relay) {
        // With the starting level equal to the target, Level returns the target however little
        // time has passed.
        LevelAtSwitch_[relay] = ClosedIn(Outputs_, relay) ? 1 : 0;
        SwitchCount_[relay] = now;
    }
}

void TSimulatedBench::SetSupplyV(size_t relay, double volts) {
    Settings_.SupplyV[relay] = volts;
}

void TSimulatedBench::SetNoiseV(double volts) {
    // ADC_GetScanV draws noise between -NoiseV and NoiseV, and the distribution needs its lower
    // bound not above the upper one.
    Settings_.NoiseV = std::max(volts, 0.0);
}

void TSimulatedBench::SetOffsetV(double volts) {
    Settings_.OffsetV = volts;
}

void TSimulatedBench::SetBoardPlugged(TSimBoard board, bool plugged) {
    if (board == sbADBoard) {
        Settings_.ADBoard = plugged;
        return;
    }
    // Plugging in a board that is already in must change nothing; without this test it would put
    // the outputs back to the power-up word.
    if (plugged != Settings_.RelayBoard) {
        Settings_.RelayBoard = plugged;
        Switch(plugged ? Settings_.RelayWord : kUnpoweredWord);
    }
}

void TSimulatedBench::FailNext(TDeviceCall call, uint32_t code, uint32_t count) {
    Failures_[call] = {code, count};
}

bool TSimulatedBench::BoardPlugged(TSimBoard board) const {
    return board == sbADBoard ? Settings_.ADBoard : Settings_.RelayBoard;
}

bool TSimulatedBench::RelayClosed(size_t relay) const {
    return ClosedIn(Outputs_, relay);
}

// The delay comes before the failure check, so a call that is to fail takes as long as any other.
// Each failing call uses up one of the order's count, and at 0 the calls work again.
bool TSimulatedBench::StartCall(TDeviceCall call, uint32_t& code) {
    if (CallDelayMs_ > 0) {
        Sleeper_.SleepMs(CallDelayMs_);
    }
    TFailOrder& order = Failures_[call];
    if (order.Count == 0) {
        return false;
    }
    --order.Count;
    code = order.Code;
    return true;
}

bool TSimulatedBench::HasRelayBoard(uint32_t index) const {
    return Settings_.RelayBoard && index == kSimRelayIndex;
}

bool TSimulatedBench::HasADBoard(uint32_t index) const {
    return Settings_.ADBoard && index == kSimADIndex;
}

// The gap to the target shrinks by a factor e every kSimSettleSecs. A relay closed from level 0
// stands at 1 - e^-1, about 0.63, after 4 ms and at about 0.993 after 20 ms.
double TSimulatedBench::Level(size_t relay, int64_t now) const {
    const double target = ClosedIn(Outputs_, relay) ? 1 : 0;
    // A reading earlier than the switch counts as no time passed; a negative time would make the
    // exponential grow beyond the starting gap.
    const double elapsed = std::max<double>(0, static_cast<double>(now - SwitchCount_[relay])) /
                           static_cast<double>(Counter_.Frequency());
    return target + (LevelAtSwitch_[relay] - target) * std::exp(-elapsed / kSimSettleSecs);
}

void TSimulatedBench::Switch(uint16_t word) {
    const int64_t now = Counter_.Count();
    for (size_t relay = 0; relay < LevelAtSwitch_.size(); ++relay) {
        // Relays that keep their state are left out, so writing the same word again does not
        // restart their settling.
        if (ClosedIn(word, relay) != ClosedIn(Outputs_, relay)) {
            // Level must run before SwitchCount_ and Outputs_ change, since it reads both to find
            // where the old movement has got to. A relay reopened at level 0.63 therefore falls
            // from 0.63, not from 1.
            LevelAtSwitch_[relay] = Level(relay, now);
            SwitchCount_[relay] = now;
        }
    }
    Outputs_ = word;
}

uint32_t TSimulatedBench::GetDevices() {
    uint32_t code = 0;
    if (StartCall(dcGetDevices, code)) {
        return code;
    }
    // Bit i stands for device index i, so both boards together give 3.
    return (Settings_.RelayBoard ? 1u << kSimRelayIndex : 0) |
           (Settings_.ADBoard ? 1u << kSimADIndex : 0);
}

uint32_t TSimulatedBench::QueryDeviceInfo(uint32_t index, uint32_t* pid, void*, void*, void*,
                                          void*) {
    uint32_t code = 0;
    if (StartCall(dcQueryDeviceInfo, code)) {
        return code;
    }
    // The board is checked before the pointer, so an absent board reports not connected even when
    // pid is null.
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
    if (StartCall(dcCloseDevice, code)) {
        return code;
    }
    // Closing drops the handle only; the relays keep their state.
    return HasRelayBoard(index) || HasADBoard(index) ? 0 : kErrorDeviceNotConnected;
}

uint32_t TSimulatedBench::DIO_ReadAll(uint32_t index, void* buffer) {
    uint32_t code = 0;
    if (StartCall(dcReadAll, code)) {
        return code;
    }
    if (!HasRelayBoard(index)) {
        return kErrorDeviceNotConnected;
    }
    if (buffer == nullptr) {
        return kErrorInvalidParameter;
    }
    const uint32_t word = Outputs_;
    // Copies four bytes, the upper 16 bits zero, so the caller's buffer must hold a whole
    // uint32_t.
    std::memcpy(buffer, &word, sizeof word);
    return 0;
}

uint32_t TSimulatedBench::DIO_WriteAll(uint32_t index, void* buffer) {
    uint32_t code = 0;
    if (StartCall(dcWriteAll, code)) {
        return code;
    }
    if (!HasRelayBoard(index)) {
        return kErrorDeviceNotConnected;
    }
    if (buffer == nullptr) {
        return kErrorInvalidParameter;
    }
    uint16_t word = 0;
    // Takes the first two bytes only; whatever follows them in the buffer is ignored.
    std::memcpy(&word, buffer, sizeof word);
    Switch(word);
    return 0;
}

uint32_t TSimulatedBench::ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length) {
    uint32_t code = 0;
    if (StartCall(dcSetConfig, code)) {
        return code;
    }
    if (!HasADBoard(index)) {
        return kErrorDeviceNotConnected;
    }
    // Only the length is checked; the contents of block are neither read nor kept, so they have no
    // effect on later scans.
    if (block == nullptr || length == nullptr || *length != kADConfigLength) {
        return kErrorInvalidParameter;
    }
    return 0;
}

uint32_t TSimulatedBench::ADC_GetScanV(uint32_t index, double* volts) {
    uint32_t code = 0;
    if (StartCall(dcGetScanV, code)) {
        return code;
    }
    if (!HasADBoard(index)) {
        return kErrorDeviceNotConnected;
    }
    if (volts == nullptr) {
        return kErrorInvalidParameter;
    }
    // One reading serves the whole scan, so its channels all show the same instant.
    const int64_t now = Counter_.Count();
    std::uniform_real_distribution<double> noise(-Settings_.NoiseV, Settings_.NoiseV);
    for (int32_t channel = 0; channel < kChannelCount; ++channel) {
        const double supply = channel < kRelayCount ? Settings_.SupplyV[channel] *
                                                          Level(static_cast<size_t>(channel), now)
                                                    : 0;
        // Noise is added on the supply side and divided with it, while the offset is added to the
        // raw value. A settled 5 V supply without noise reads 0.5 V through the 10:1 divider, and
        // an offset of 0.01 makes that 0.51.
        volts[channel] = (supply + noise(Noise_)) / kADDivider + Settings_.OffsetV;
    }
    return 0;
}

}  // namespace quillon
