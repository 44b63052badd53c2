#pragma once

#include <cstdint>

namespace quillon {

// The seven calls of the maker's USB device library. Every call but GetDevices returns 0
// on success and an error code otherwise.
class TDeviceLibrary {
  public:
    virtual ~TDeviceLibrary() = default;
    // Bit j set: a device at index j.
    virtual uint32_t GetDevices() = 0;
    virtual uint32_t QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name, void* dioBytes,
                                     void* counters, void* flags) = 0;
    virtual uint32_t Kestrix_CloseDevice(uint32_t index) = 0;
    virtual uint32_t DIO_ReadAll(uint32_t index, void* buffer) = 0;   // 4 bytes
    virtual uint32_t DIO_WriteAll(uint32_t index, void* buffer) = 0;  // 16-bit word
    virtual uint32_t ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length) = 0;
    virtual uint32_t ADC_GetScanV(uint32_t index, double* volts) = 0;  // 16 doubles
};

}  // namespace quillon
