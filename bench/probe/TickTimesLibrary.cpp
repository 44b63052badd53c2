// The simulated bench as a device library that also notes when each A/D scan is asked for:
// the cycle tick scans once per tick, so the gaps between scans are the tick periods. The
// times, in microseconds of the machine's monotonic counter, go to tick-times.txt in the current
// folder, 64 at a time so that noting them costs the tick next to nothing.
#include <array>
#include <cstdio>

#include "hardware/simulator/ExportedCalls.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/IniFile.h"
#include "platform/PerformanceCounter.h"
#include "platform/Sleeper.h"

namespace quillon {
namespace {

TMonotonicCounter Clock;

class TScanTimes {
  public:
    void Note() {
        Times_[Count_++] = Clock.Count() / (Clock.Frequency() / 1'000'000);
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

// The bench, noting the time of every scan it is asked for.
class TTimedBench final : public TSimulatedBench {
  public:
    using TSimulatedBench::TSimulatedBench;
    uint32_t ADC_GetScanV(uint32_t index, double* volts) override {
        ScanTimes_.Note();
        return TSimulatedBench::ADC_GetScanV(index, volts);
    }

  private:
    TScanTimes ScanTimes_;
};

TThreadSleeper Sleeper;
TTimedBench Bench(SimulatorSettingsFromIni(ReadIniFile("Quillon_6.ini")), Clock, Sleeper);

}  // namespace

TDeviceLibrary& ExportedDeviceLibrary() {
    return Bench;
}

}  // namespace quillon
