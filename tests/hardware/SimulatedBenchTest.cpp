#include "hardware/simulator/SimulatedBench.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "hardware/ADConfiguration.h"
#include "hardware/Detection.h"

namespace quillon {
namespace {

// A counter that moves only when the test says so.
class TManualCounter final : public TPerformanceCounter {
  public:
    int64_t Frequency() const override { return 10'000'000; }
    int64_t Count() const override { return Now; }
    void AdvanceSecs(double secs) { Now += std::llround(secs * 1e7); }

  private:
    int64_t Now = 123'456'789;
};

class SimulatedBenchTest : public testing::Test {
  protected:
    std::array<double, 16> Scan(TSimulatedBench& bench) {
        std::array<double, 16> volts{};
        EXPECT_EQ(bench.ADC_GetScanV(kSimADIndex, volts.data()), 0u);
        return volts;
    }

    void Write(TSimulatedBench& bench, uint16_t word) {
        EXPECT_EQ(bench.DIO_WriteAll(kSimRelayIndex, &word), 0u);
    }

    static TSimulatorSettings Quiet() {
        TSimulatorSettings settings;
        settings.NoiseV = 0;
        return settings;
    }

    TManualCounter Counter;
};

TEST_F(SimulatedBenchTest, DefaultBenchIsDetectedWithBothBoards) {
    TSimulatedBench bench(TSimulatorSettings{}, Counter);
    const TDetection found = DetectDevices(bench, 255);
    EXPECT_EQ(found.RelayDevice, static_cast<int32_t>(kSimRelayIndex));
    EXPECT_EQ(found.ADDevice, static_cast<int32_t>(kSimADIndex));
    EXPECT_EQ(found.RelayOut, 255);
    EXPECT_EQ(found.DetectLabel, "Detected:\r\nRelays @ 0\r\nA/D @ 1");
    EXPECT_EQ(ConfigureAD(bench, found.ADDevice).Code, 0u);
}

TEST_F(SimulatedBenchTest, ChannelsFollowTheRelayWordOnceSettled) {
    TSimulatedBench bench(TSimulatorSettings{}, Counter);
    // Relays 0 and 2 closed (bits clear), the rest open.
    Write(bench, 0xFA);
    Counter.AdvanceSecs(0.1);
    const std::array<double, 16> volts = Scan(bench);
    const double noisePeak = 0.005 / 10;
    for (size_t channel = 0; channel < 16; ++channel) {
        const double expected = channel == 0 || channel == 2 ? 0.5 : 0;
        EXPECT_NEAR(volts[channel], expected, noisePeak + 1e-12) << "channel " << channel;
    }
    uint32_t readBack = 0;
    ASSERT_EQ(bench.DIO_ReadAll(kSimRelayIndex, &readBack), 0u);
    EXPECT_EQ(readBack, 0xFAu);
}

TEST_F(SimulatedBenchTest, SettlingFollowsElapsedTimeNotCalls) {
    TSimulatedBench bench(Quiet(), Counter);
    Write(bench, 0xFE);
    EXPECT_NEAR(Scan(bench)[0], 0, 1e-12);
    Counter.AdvanceSecs(kSimSettleSecs);
    for (int call = 0; call < 50; ++call) {
        EXPECT_NEAR(Scan(bench)[0], 0.5 * (1 - std::exp(-1.0)), 1e-9);
    }
    Counter.AdvanceSecs(0.020 - kSimSettleSecs);
    EXPECT_NEAR(Scan(bench)[0], 0.5, 0.5 * 0.01);
    EXPECT_LT(Scan(bench)[0], 0.5);

    // Opening mid-way decays from where the channel had got to.
    TSimulatedBench second(Quiet(), Counter);
    Write(second, 0xFE);
    Counter.AdvanceSecs(kSimSettleSecs);
    Write(second, 0xFF);
    Counter.AdvanceSecs(kSimSettleSecs);
    EXPECT_NEAR(Scan(second)[0], 0.5 * (1 - std::exp(-1.0)) * std::exp(-1.0), 1e-9);
}

TEST_F(SimulatedBenchTest, SupplyOffsetAndInitialRelaysApply) {
    TSimulatorSettings settings = Quiet();
    settings.SupplyV[2] = 12;
    settings.SupplyV[7] = -4;
    settings.OffsetV = 0.01;
    settings.RelayWord = 0x17B;  // relays 2 and 7 closed, a bit above the relays set
    TSimulatedBench bench(settings, Counter);
    // The bench starts settled: no time needs to pass.
    const std::array<double, 16> volts = Scan(bench);
    EXPECT_NEAR(volts[2], 1.2 + 0.01, 1e-12);
    EXPECT_NEAR(volts[7], -0.4 + 0.01, 1e-12);
    EXPECT_NEAR(volts[0], 0.01, 1e-12);
    EXPECT_NEAR(volts[15], 0.01, 1e-12);
    uint32_t readBack = 0;
    ASSERT_EQ(bench.DIO_ReadAll(kSimRelayIndex, &readBack), 0u);
    EXPECT_EQ(readBack, 0x17Bu);
    EXPECT_EQ(DetectDevices(bench, 255).RelayOut, 0x7B);
}

TEST_F(SimulatedBenchTest, NoiseIsBoundedAndSeeded) {
    TSimulatorSettings settings;
    settings.NoiseV = 0.05;
    TSimulatedBench first(settings, Counter);
    TSimulatedBench same(settings, Counter);
    settings.Seed += 1;
    TSimulatedBench other(settings, Counter);
    const std::array<double, 16> a = Scan(first);
    const std::array<double, 16> b = Scan(first);
    EXPECT_EQ(Scan(same), a);
    EXPECT_NE(Scan(other), a);
    EXPECT_NE(a, b);
    for (double v : a) {
        EXPECT_LE(std::abs(v), 0.005);
    }
}

TEST_F(SimulatedBenchTest, BoardsCanBeLeftOut) {
    TSimulatorSettings noRelays;
    noRelays.RelayBoard = false;
    TSimulatedBench withoutRelays(noRelays, Counter);
    EXPECT_EQ(DetectDevices(withoutRelays, 255).DetectLabel, "Detected:\r\nNO Relays\r\nA/D @ 1");
    uint32_t word = 0;
    EXPECT_EQ(withoutRelays.DIO_ReadAll(kSimRelayIndex, &word), kErrorDeviceNotConnected);

    TSimulatorSettings noAD;
    noAD.ADBoard = false;
    TSimulatedBench withoutAD(noAD, Counter);
    EXPECT_EQ(DetectDevices(withoutAD, 255).DetectLabel, "Detected:\r\nRelays @ 0\r\nNO A/D");
    std::array<double, 16> volts{};
    EXPECT_EQ(withoutAD.ADC_GetScanV(kSimADIndex, volts.data()), kErrorDeviceNotConnected);
}

TEST_F(SimulatedBenchTest, CallsToTheWrongBoardOrWithBadArgumentsFail) {
    TSimulatedBench bench(TSimulatorSettings{}, Counter);
    uint32_t word = 0;
    std::array<double, 16> volts{};
    auto block = ADConfigBlock();
    uint32_t length = 19;
    EXPECT_EQ(bench.DIO_ReadAll(kSimADIndex, &word), kErrorDeviceNotConnected);
    EXPECT_EQ(bench.ADC_GetScanV(kSimRelayIndex, volts.data()), kErrorDeviceNotConnected);
    EXPECT_EQ(bench.ADC_SetConfig(kSimADIndex, block.data(), &length), kErrorInvalidParameter);
    EXPECT_EQ(bench.QueryDeviceInfo(7, &word, nullptr, nullptr, nullptr, nullptr),
              kErrorDeviceNotConnected);
    EXPECT_EQ(bench.Kestrix_CloseDevice(31), kErrorDeviceNotConnected);
}

TEST_F(SimulatedBenchTest, InjectedErrorsComeBackForTheNextCalls) {
    TSimulatedBench bench(Quiet(), Counter);
    bench.FailNext(dcGetScanV, 42, 2);
    std::array<double, 16> volts{};
    volts.fill(-7);
    EXPECT_EQ(bench.ADC_GetScanV(kSimADIndex, volts.data()), 42u);
    EXPECT_EQ(bench.ADC_GetScanV(kSimADIndex, volts.data()), 42u);
    EXPECT_EQ(volts[0], -7);  // a failed call leaves the buffer alone
    EXPECT_EQ(bench.ADC_GetScanV(kSimADIndex, volts.data()), 0u);
    EXPECT_EQ(volts[0], 0);

    // A failed write switches nothing.
    bench.FailNext(dcWriteAll, 5, 1);
    uint16_t closeFirst = 0xFE;
    EXPECT_EQ(bench.DIO_WriteAll(kSimRelayIndex, &closeFirst), 5u);
    uint32_t readBack = 0;
    ASSERT_EQ(bench.DIO_ReadAll(kSimRelayIndex, &readBack), 0u);
    EXPECT_EQ(readBack, 0xFFu);

    // Detection meets the errors the way a flaky bench would present them.
    bench.FailNext(dcGetDevices, 0, 1);
    EXPECT_EQ(DetectDevices(bench, 255).DetectLabel, "Detected:\r\nNO Relays\r\nNO A/D");
    bench.FailNext(dcReadAll, 3, 2);
    EXPECT_EQ(DetectDevices(bench, 255).DetectLabel, "Detected:\r\nNO Relays\r\nA/D @ 1");
    bench.FailNext(dcReadAll, 3, 1);
    EXPECT_EQ(DetectDevices(bench, 255).DetectLabel, "Detected:\r\nRelays @ 0\r\nA/D @ 1");
    bench.FailNext(dcSetConfig, 8, 1);
    EXPECT_EQ(ConfigureAD(bench, kSimADIndex).Message, "Error 8 configuring A/D.");
    EXPECT_EQ(ConfigureAD(bench, kSimADIndex).Code, 0u);
}

}  // namespace
}  // namespace quillon
