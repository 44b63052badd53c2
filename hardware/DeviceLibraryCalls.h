#pragma once

#include <cstdint>

#include "platform/SharedLibrary.h"

// The seven calls as a shared device library exports them, with C linkage and the system's
// calling convention for them. The loader takes its function types from here and the
// simulator library defines them against it, so the two cannot drift apart.
namespace quillon {
extern "C" {
uint32_t QUILLON_STDCALL GetDevices();
uint32_t QUILLON_STDCALL QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name, void* dioBytes,
                                         void* counters, void* flags);
uint32_t QUILLON_STDCALL Kestrix_CloseDevice(uint32_t index);
uint32_t QUILLON_STDCALL DIO_ReadAll(uint32_t index, void* buffer);
uint32_t QUILLON_STDCALL DIO_WriteAll(uint32_t index, void* buffer);
uint32_t QUILLON_STDCALL ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length);
uint32_t QUILLON_STDCALL ADC_GetScanV(uint32_t index, double* volts);
}  // extern "C"
}  // namespace quillon
