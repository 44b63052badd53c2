#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "hardware/DeviceCall.h"
#include "hardware/DeviceLibrary.h"

namespace quillon {

// One call the fake received, with what was passed in.
struct TFakeCall {
    TDeviceCall Call = dcGetDevices;
    uint32_t Index = 0;
    std::vector<uint8_t> Block;  // ADC_SetConfig: the bytes of the block
    uint32_t Length = 0;         // ADC_SetConfig: the length passed in
    uint16_t Word = 0;           // DIO_WriteAll: the word written
};

// A scripted device library. Devices sit at indexes with a product ID and, for relay boards,
// the word a read-back returns; a write sets that word. Any call of an operation can be made
// to fail with a code; a failing call writes junk into the caller's buffer, so a caller that
// uses a buffer after a failure is caught.
class TFakeDeviceLibrary final : public TDeviceLibrary {
  public:
    static constexpr uint32_t kJunkWord = 0xA5A5A5A5;
    static constexpr double kJunkVolts = -999.25;

    void AddDevice(uint32_t index, uint32_t pid, uint32_t readBack = 255);
    // The word the next read-backs of the device at index return.
    void SetReadBack(uint32_t index, uint32_t word);
    uint32_t ReadBack(uint32_t index) const;
    // The nth call of the operation (1-based, counted from the start) and the count - 1 calls
    // after it return code. A failing GetDevices returns the code as its mask.
    void FailCall(TDeviceCall call, uint32_t nth, uint32_t code, uint32_t count = 1);
    // How often call has been made.
    uint32_t CallCount(TDeviceCall call) const;
    // The calls of one operation, in order.
    std::vector<TFakeCall> CallsOf(TDeviceCall call) const;

    std::array<double, 16> Scan{};  // what every successful ADC_GetScanV returns
    std::vector<TFakeCall> Log;     // every call, in order

    uint32_t GetDevices() override;
    uint32_t QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name, void* dioBytes,
                             void* counters, void* flags) override;
    uint32_t Kestrix_CloseDevice(uint32_t index) override;
    uint32_t DIO_ReadAll(uint32_t index, void* buffer) override;
    uint32_t DIO_WriteAll(uint32_t index, void* buffer) override;
    uint32_t ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length) override;
    uint32_t ADC_GetScanV(uint32_t index, double* volts) override;

  private:
    struct TDevice {
        uint32_t Pid = 0;
        uint32_t ReadBack = 255;
    };

    // Logs the call and gives the code it is to fail with, 0 when it is to succeed.
    uint32_t Record(TFakeCall call);

    std::map<uint32_t, TDevice> Devices_;
    std::map<std::pair<TDeviceCall, uint32_t>, uint32_t> Failures_;
    std::array<uint32_t, kDeviceCallCount> Counts_{};
};

}  // namespace quillon
