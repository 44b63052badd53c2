#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "hardware/DeviceCall.h"
#include "hardware/DeviceLibrary.h"
#include "hardware/simulator/SimulatorSettings.h"
#include "platform/PerformanceCounter.h"
#include "platform/Sleeper.h"

namespace quillon {

constexpr uint32_t kSimRelayIndex = 0;
constexpr uint32_t kSimADIndex = 1;
constexpr uint32_t kSimRelayPid = 0x8010;
constexpr uint32_t kSimADPid = 0x8040;
// A switched channel follows its new level with this time constant, so it has settled to
// within 1% some 20 ms after the switch.
constexpr double kSimSettleSecs = 0.004;

enum TSimBoard : uint8_t { sbRelayBoard, sbADBoard };

// A bench on the desk: a relay board and an A/D board, eight supplies wired through the relays
// to A/D channels 0..7 through a 10:1 divider. Channels 8..15 are unwired. Everything it
// reports follows from the time elapsed on the counter, never from how often it is called.
class TSimulatedBench : public TDeviceLibrary {
  public:
    // counter and sleeper (which waits out each call's delay) must outlive the bench.
    TSimulatedBench(const TSimulatorSettings& settings, const TPerformanceCounter& counter,
                    TSleeper& sleeper);

    // Changes on the desk while the program runs; each call from the next on sees them.
    void SetSupplyV(size_t relay, double volts);
    void SetNoiseV(double volts);  // a negative peak counts as none
    void SetOffsetV(double volts);
    // Unplugging the relay board drops every relay open; plugged back in, it powers up with
    // the outputs it had at start (the RELAYS entry).
    void SetBoardPlugged(TSimBoard board, bool plugged);
    // Each call takes this long before it does anything, as over a slow USB link.
    void SetCallDelayMs(uint32_t ms) { CallDelayMs_ = ms; }
    // The next count calls of the operation return code and do nothing else (GetDevices
    // returns the code as its mask). Replaces an earlier order for the same operation; a
    // count of 0 cancels it.
    void FailNext(TDeviceCall call, uint32_t code, uint32_t count);

    double SupplyV(size_t relay) const { return Settings_.SupplyV[relay]; }
    double NoiseV() const { return Settings_.NoiseV; }
    double OffsetV() const { return Settings_.OffsetV; }
    bool BoardPlugged(TSimBoard board) const;
    uint32_t CallDelayMs() const { return CallDelayMs_; }
    uint32_t FailuresLeft(TDeviceCall call) const { return Failures_[call].Count; }
    uint32_t FailureCode(TDeviceCall call) const { return Failures_[call].Code; }
    // As the board holds it: a relay of an unplugged board is open.
    bool RelayClosed(size_t relay) const;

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

    // Waits the call's delay; true, with the code to return, when the call is to fail.
    bool StartCall(TDeviceCall call, uint32_t& code);
    bool HasRelayBoard(uint32_t index) const;
    bool HasADBoard(uint32_t index) const;
    // How far relay i's channel has come towards its supply: 0 open and settled, 1 closed
    // and settled.
    double Level(size_t relay, int64_t now) const;
    // Sets the outputs; a relay that changes starts settling from where its channel is.
    void Switch(uint16_t word);

    TSimulatorSettings Settings_;
    const TPerformanceCounter& Counter_;
    TSleeper& Sleeper_;
    uint16_t Outputs_;
    uint32_t CallDelayMs_ = 0;
    std::array<double, kRelayCount> LevelAtSwitch_{};
    std::array<int64_t, kRelayCount> SwitchCount_{};
    std::array<TFailOrder, kDeviceCallCount> Failures_{};
    std::mt19937_64 Noise_;
};

}  // namespace quillon
