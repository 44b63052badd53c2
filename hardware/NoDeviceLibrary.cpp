/*
 * Each call returns a constant at once, without reading its arguments or writing through its
 * pointers, so a caller's output variables keep whatever they held before.
 */
#include "hardware/NoDeviceLibrary.h"

#include "hardware/DeviceCall.h"

namespace quillon {

uint32_t TNoDeviceLibrary::GetDevices() {
    // The result is a mask of device indexes, not an error code, so 0 means none.
    return 0;
}

uint32_t TNoDeviceLibrary::QueryDeviceInfo(uint32_t, uint32_t*, void*, void*, void*, void*) {
    return kErrorDeviceNotConnected;
}

uint32_t TNoDeviceLibrary::Kestrix_CloseDevice(uint32_t) {
    return kErrorDeviceNotConnected;
}

uint32_t TNoDeviceLibrary::DIO_ReadAll(uint32_t, void*) {
    return kErrorDeviceNotConnected;
}

uint32_t TNoDeviceLibrary::DIO_WriteAll(uint32_t, void*) {
    return kErrorDeviceNotConnected;
}

uint32_t TNoDeviceLibrary::ADC_SetConfig(uint32_t, uint8_t*, uint32_t*) {
    return kErrorDeviceNotConnected;
}

uint32_t TNoDeviceLibrary::ADC_GetScanV(uint32_t, double*) {
    return kErrorDeviceNotConnected;
}

}  // namespace quillon
