#pragma once

#include "hardware/DeviceLibrary.h"

namespace quillon {

// Stands in for a device library that could not be used: it reports no devices and refuses
// every call, so detection finds nothing and the window says why.
class TNoDeviceLibrary final : public TDeviceLibrary {
  public:
    uint32_t GetDevices() override;
    uint32_t QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name, void* dioBytes,
                             void* counters, void* flags) override;
    uint32_t Kestrix_CloseDevice(uint32_t index) override;
    uint32_t DIO_ReadAll(uint32_t index, void* buffer) override;
    uint32_t DIO_WriteAll(uint32_t index, void* buffer) override;
    uint32_t ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length) override;
    uint32_t ADC_GetScanV(uint32_t index, double* volts) override;
};

}  // namespace quillon
