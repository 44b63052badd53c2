// The simulated bench as a device library that also notes when each A/D scan is asked for:
// the cycle tick scans once per tick, so the gaps between scans are the tick periods. The
// times, in microseconds of the monotonic clock, go to tick-times.txt in the current folder,
// 64 at a time so that noting them costs the tick next to nothing.
#include <time.h>

#include <array>
#include <cstdio>

#include "hardware/DeviceLibraryCalls.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/IniFile.h"
#include "platform/Sleeper.h"

namespace quillon {
namespace {

TMonotonicCounter Clock;
TThreadSleeper Sleeper;
TSimulatedBench Bench(SimulatorSettingsFromIni(ReadIniFile("Quillon_6.ini")), Clock, Sleeper);

class TScanTimes {
  public:
    void Note() {
        timespec Now{};
        clock_gettime(CLOCK_MONOTONIC, &Now);
        Times_[Count_++] = static_cast<long long>(Now.tv_sec) * 1'000'000 + Now.tv_nsec / 1000;
        if (Count_ == Times_.size()) {
            if (std::FILE* Out = std::fopen("tick-times.txt", "a")) {
                for (const long long Time : Times_) {
                    std::fprintf(Out, "%lld\n", Time);
                }
                std::fclose(Out);
            }
            Count_ = 0;
        }
    }

  private:
    std::array<long long, 64> Times_{};
    size_t Count_ = 0;
};

TScanTimes ScanTimes;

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
    ScanTimes.Note();
    return Bench.ADC_GetScanV(index, volts);
}

}  // extern "C"
}  // namespace quillon
