#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "hardware/DeviceCall.h"
#include "hardware/DeviceLibrary.h"
#include "hardware/simulator/SimulatorSettings.h"
#include "platform/PerformanceCounter.h"

namespace quillon {

constexpr uint32_t kSimRelayIndex = 0;
constexpr uint32_t kSimADIndex = 1;
constexpr uint32_t kSimRelayPid = 0x8010;
constexpr uint32_t kSimADPid = 0x8040;
// A switched channel follows its new level with this time constant, so it has settled to
// within 1% some 20 ms after the switch.
constexpr double kSimSettleSecs = 0.004;

// A bench on the desk: a relay board and an A/D board, eight supplies wired through the relays
// to A/D channels 0..7 through a 10:1 divider. Channels 8..15 are unwired. Everything it
// reports follows from the time elapsed on the counter, never from how often it is called.
class TSimulatedBench final : public TDeviceLibrary {
  public:
    TSimulatedBench(const TSimulatorSettings& settings, const TPerformanceCounter& counter);

    // The next count calls of the operation return code and do nothing else (GetDevices
    // returns the code as its mask). Replaces an earlier order for the same operation.
    void FailNext(TDeviceCall call, uint32_t code, uint32_t count);

    uint32_t GetDevices() override;
    uint32_t QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name, void* dioBytes,
                             void* counters, void* flags) override;
    uint32_t Kestrix_CloseDevice(uint32_t index) override;
    uint32_t DIO_ReadAll(uint32_t index, void* buffer) override;
    uint32_t DIO_WriteAll(uint32_t index, void* buffer) override;
    uint32_t ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length) override;
    uint32_t ADC_GetScanV(uint32_t index, double* volts) override;

  private:
    struct TFailOrder {
        uint32_t Code = 0;
        uint32_t Count = 0;
    };

    bool TakeFailure(TDeviceCall call, uint32_t& code);
    bool HasRelayBoard(uint32_t index) const;
    bool HasADBoard(uint32_t index) const;
    // How far relay i's channel has come towards its supply: 0 open and settled, 1 closed
    // and settled.
    double Level(size_t relay, int64_t now) const;

    TSimulatorSettings Settings;
    const TPerformanceCounter& Counter;
    uint16_t Outputs;
    std::array<double, kRelayCount> LevelAtSwitch{};
    std::array<int64_t, kRelayCount> SwitchCount{};
    std::array<TFailOrder, kDeviceCallCount> Failures{};
    std::mt19937_64 Noise;
};

}  // namespace quillon
