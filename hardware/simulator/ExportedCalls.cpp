// The seven calls of the maker's library, exported with C linkage by a shared library whose
// device library is ExportedDeviceLibrary().

#include "hardware/simulator/ExportedCalls.h"

#include "hardware/DeviceLibraryCalls.h"

namespace quillon {

extern "C" {

// C linkage leaves the namespace out of the linker name, so a loader can look the function up
// without it, while C++ code still refers to it as quillon::GetDevices.
QUILLON_EXPORT uint32_t QUILLON_STDCALL GetDevices() {
    return ExportedDeviceLibrary().GetDevices();
}

QUILLON_EXPORT uint32_t QUILLON_STDCALL QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name,
                                                        void* dioBytes, void* counters,
                                                        void* flags) {
    return ExportedDeviceLibrary().QueryDeviceInfo(index, pid, name, dioBytes, counters, flags);
}

QUILLON_EXPORT uint32_t QUILLON_STDCALL Kestrix_CloseDevice(uint32_t index) {
    return ExportedDeviceLibrary().Kestrix_CloseDevice(index);
}

// The simulated bench writes four bytes to buffer, with the relay word in the low 16 bits.
QUILLON_EXPORT uint32_t QUILLON_STDCALL DIO_ReadAll(uint32_t index, void* buffer) {
    return ExportedDeviceLibrary().DIO_ReadAll(index, buffer);
}

// buffer is not const in this interface, yet the simulated bench only reads it, and just its first
// two bytes.
QUILLON_EXPORT uint32_t QUILLON_STDCALL DIO_WriteAll(uint32_t index, void* buffer) {
    return ExportedDeviceLibrary().DIO_WriteAll(index, buffer);
}

QUILLON_EXPORT uint32_t QUILLON_STDCALL ADC_SetConfig(uint32_t index, uint8_t* block,
                                                      uint32_t* length) {
    return ExportedDeviceLibrary().ADC_SetConfig(index, block, length);
}

// The simulated bench fills kChannelCount doubles, so volts must have room for that many.
QUILLON_EXPORT uint32_t QUILLON_STDCALL ADC_GetScanV(uint32_t index, double* volts) {
    return ExportedDeviceLibrary().ADC_GetScanV(index, volts);
}

}  // extern "C"
}  // namespace quillon
