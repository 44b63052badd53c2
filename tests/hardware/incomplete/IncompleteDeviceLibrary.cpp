// A device library that exports six of the seven calls: ADC_GetScanV is missing, so the
// loader must refuse it.
#include <cstdint>

extern "C" {
uint32_t GetDevices() {
    return 1;
}
uint32_t QueryDeviceInfo(uint32_t, uint32_t* pid, void*, void*, void*, void*) {
    *pid = 0x8040;
    return 0;
}
uint32_t Kestrix_CloseDevice(uint32_t) {
    return 0;
}
uint32_t DIO_ReadAll(uint32_t, void*) {
    return 0;
}
uint32_t DIO_WriteAll(uint32_t, void*) {
    return 0;
}
uint32_t ADC_SetConfig(uint32_t, uint8_t*, uint32_t*) {
    return 0;
}
}
