#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "hardware/simulator/SimulatedBench.h"
#include "tests/common/ScratchFiles.h"
#include "tests/window/RunFixture.h"

namespace quillon {
namespace {

// The simulated bench, counting the relay words it took and the relays they switched.
class TCountingBench final : public TDeviceLibrary {
  public:
    TCountingBench(const TPerformanceCounter& counter, TSleeper& sleeper)
        : Bench(TSimulatorSettings{}, counter, sleeper) {}

    uint32_t GetDevices() override { return Bench.GetDevices(); }
    uint32_t QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name, void* dioBytes,
                             void* counters, void* flags) override {
        return Bench.QueryDeviceInfo(index, pid, name, dioBytes, counters, flags);
    }
    uint32_t Kestrix_CloseDevice(uint32_t index) override {
        return Bench.Kestrix_CloseDevice(index);
    }
    uint32_t DIO_ReadAll(uint32_t index, void* buffer) override {
        return Bench.DIO_ReadAll(index, buffer);
    }
    uint32_t DIO_WriteAll(uint32_t index, void* buffer) override {
        const uint16_t word = *static_cast<const uint16_t*>(buffer);
        const uint32_t code = Bench.DIO_WriteAll(index, buffer);
        if (code == 0) {
            ++Writes;
            Switches += std::bitset<16>(word ^ Word).count();
            Word = word;
        }
        return code;
    }
    uint32_t ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length) override {
        return Bench.ADC_SetConfig(index, block, length);
    }
    uint32_t ADC_GetScanV(uint32_t index, double* volts) override {
        return Bench.ADC_GetScanV(index, volts);
    }

    TSimulatedBench Bench;
    int64_t Writes = 0;
    int64_t Switches = 0;
    uint16_t Word = kAllRelaysOpen;
};

class LongRunTest : public RunTest {
  protected:
    ~LongRunTest() override { Form.reset(); }

    TFakeSleeper Sleeper{Counter};
    TCountingBench Bench{Counter, Sleeper};
};

// 100 hours of 15 ms ticks of eight relays in a 60 s cycle, as fast as the ticks can run: the
// run ends with the tick that completes the overall time, after every cycle's row and every
// cycle's sixteen switches, and the events file says how it ended.
TEST_F(LongRunTest, HundredHoursEndExactlyOnTime) {
    constexpr int32_t kOverallSecs = 100 * 3600;
    constexpr int32_t kCycles = kOverallSecs / 60;
    // 15 ms as the counter's 2^24 counts a second give it, so every clock sum is exact.
    constexpr int64_t kTickCounts = 251658;
    // The first tick at which the ticks add up to the overall time.
    constexpr int64_t kTicks =
        (int64_t{kOverallSecs} * (int64_t{1} << 24) + kTickCounts - 1) / kTickCounts;
    static_assert(kTicks == 24'000'023);

    Ini = {{"GENERAL", "PSMAX", "8"}};
    MakeForm(&Bench);
    TTestPlan& plan = F().Settings();
    ASSERT_EQ(plan.PSMAX, 8);
    plan.PSCount = 8;
    plan.RepeatCycleSecs = 60;
    plan.CountdownTotalSecs = kOverallSecs;
    plan.LogDivisor = 1;
    for (int32_t i = 0; i < kRelayCount; ++i) {
        // Nested spans, every edge at a second of its own: one relay per switch.
        plan.Plan[i].On = 3 * i;
        plan.Plan[i].Off = 50 - 3 * i;
    }
    plan.ViewSpanSecs = plan.TargetSpanSecs();
    F().CheckPlan();
    SettlePlan();
    ASSERT_EQ(plan.PlanState(), psValid);
    C().GoButton->click();
    ASSERT_TRUE(Running());

    int64_t ticks = 0;
    while (Running() && ticks <= kTicks) {
        Counter.Now += kTickCounts;
        Timers.TestTime().Fire();
        ++ticks;
    }
    EXPECT_EQ(ticks, kTicks);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(Recovering());
    EXPECT_EQ(Bench.Writes, 16 * kCycles);
    EXPECT_EQ(Bench.Switches, 16 * kCycles);
    EXPECT_EQ(Bench.Word, kAllRelaysOpen);

    ASSERT_TRUE(F().WaitLogWritten());
    const std::string log = testkit::ReadWholeFile(Folder + "/Log 2024.03.14.csv");
    size_t lines = 0;
    for (size_t at = 0; (at = log.find("\r\n", at)) != std::string::npos; at += 2) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u + kCycles) << "the header and a row per cycle";
    EXPECT_TRUE(log.ends_with(",100:00:00,0:00:35\r\n")) << "the last cycle's row, at second 25";

    EXPECT_EQ(testkit::ReadWholeFile(Folder + "/Events 2024.03.14.csv"),
              "\"Date\",\"Time\",\"Run Time\",\"Cycles Completed\",\"Event\",\"Relay\","
              "\"Detail\"\r\n"
              "3/14/2024,9:05:07,0:00:00,0,\"Started\",\"\",\"Cycle 0:01:00, overall 100:00:00, 8 "
              "relays, customer \"\"\"\", reference \"\"\"\"\"\r\n"
              "3/14/2024,9:05:07,100:00:00,6000,\"Ended by time\",\"\",\"Overall time 100:00:00, "
              "6000 log rows\"\r\n");
}

}  // namespace
}  // namespace quillon
