// A device library that exports six of the seven calls: ADC_GetScanV is missing, so the
// loader must refuse it.
#include <cstdint>

#include "platform/SharedLibrary.h"

extern "C" {
QUILLON_EXPORT uint32_t QUILLON_STDCALL GetDevices() {
    return 1;
}
QUILLON_EXPORT uint32_t QUILLON_STDCALL QueryDeviceInfo(uint32_t, uint32_t* pid, void*, void*,
                                                        void*, void*) {
    *pid = 0x8040;
    return 0;
}
QUILLON_EXPORT uint32_t QUILLON_STDCALL Kestrix_CloseDevice(uint32_t) {
    return 0;
}
QUILLON_EXPORT uint32_t QUILLON_STDCALL DIO_ReadAll(uint32_t, void*) {
    return 0;
}
QUILLON_EXPORT uint32_t QUILLON_STDCALL DIO_WriteAll(uint32_t, void*) {
    return 0;
}
QUILLON_EXPORT uint32_t QUILLON_STDCALL ADC_SetConfig(uint32_t, uint8_t*, uint32_t*) {
    return 0;
}
}
