// The simulated bench as a shared library with the seven calls of the maker's library, so the
// program's loader meets a real library. A C interface without handles has one bench per
// process, so this file alone holds it at namespace scope. Like the program, it reads its
// settings from ./Quillon_6.ini, when it is loaded.

#include "hardware/DeviceLibraryCalls.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/IniFile.h"

namespace quillon {
namespace {

TMonotonicCounter Clock;
TThreadSleeper Sleeper;
TSimulatedBench Bench(SimulatorSettingsFromIni(ReadIniFile("Quillon_6.ini")), Clock, Sleeper);

}  // namespace

extern "C" {

QUILLON_EXPORT uint32_t QUILLON_STDCALL GetDevices() {
    return Bench.GetDevices();
}

QUILLON_EXPORT uint32_t QUILLON_STDCALL QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name,
                                                        void* dioBytes, void* counters,
                                                        void* flags) {
    return Bench.QueryDeviceInfo(index, pid, name, dioBytes, counters, flags);
}

QUILLON_EXPORT uint32_t QUILLON_STDCALL Kestrix_CloseDevice(uint32_t index) {
    return Bench.Kestrix_CloseDevice(index);
}

QUILLON_EXPORT uint32_t QUILLON_STDCALL DIO_ReadAll(uint32_t index, void* buffer) {
    return Bench.DIO_ReadAll(index, buffer);
}

QUILLON_EXPORT uint32_t QUILLON_STDCALL DIO_WriteAll(uint32_t index, void* buffer) {
    return Bench.DIO_WriteAll(index, buffer);
}

QUILLON_EXPORT uint32_t QUILLON_STDCALL ADC_SetConfig(uint32_t index, uint8_t* block,
                                                      uint32_t* length) {
    return Bench.ADC_SetConfig(index, block, length);
}

QUILLON_EXPORT uint32_t QUILLON_STDCALL ADC_GetScanV(uint32_t index, double* volts) {
    return Bench.ADC_GetScanV(index, volts);
}

}  // extern "C"
}  // namespace quillon
