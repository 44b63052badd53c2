#pragma once

#include <cstdint>

// The seven calls as a shared device library exports them, with C linkage. The loader takes
// its function types from here and the simulator library defines them against it, so the
// two cannot drift apart.
namespace quillon {
extern "C" {
uint32_t GetDevices();
uint32_t QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name, void* dioBytes, void* counters,
                         void* flags);
uint32_t Kestrix_CloseDevice(uint32_t index);
uint32_t DIO_ReadAll(uint32_t index, void* buffer);
uint32_t DIO_WriteAll(uint32_t index, void* buffer);
uint32_t ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length);
uint32_t ADC_GetScanV(uint32_t index, double* volts);
}  // extern "C"
}  // namespace quillon
