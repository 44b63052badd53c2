/*
 * Exercises a simulated relay and A/D bench under a clock the tests move by hand, so settling
 * curves can be compared with exact exponentials. A written word sets the relays, a clear bit
 * closing one. Each relay's channel then moves towards a tenth of its supply voltage as the
 * counter advances, and a scan adds offset and noise. The fixture's counter is shared by the
 * benches of a test and by the sleeper, so time passes through AdvanceSecs or through a bench's
 * own call delay. Other tests unplug boards or queue error codes and check what detection and
 * configuration make of them.
 */
#include "hardware/simulator/SimulatedBench.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "hardware/ADConfiguration.h"
#include "hardware/Detection.h"

namespace quillon {
namespace {

// A counter that moves only when the test says so.
class TManualCounter final : public TPerformanceCounter {
  public:
    // Must agree with the 1e7 in AdvanceSecs: at 10 MHz a step of 0.004 s is 40,000 counts.
    int64_t Frequency() const override { return 10'000'000; }
    int64_t Count() const override { return Now_; }
    // Rounds to the nearest count, because a product such as 0.004 * 1e7 may land just under a
    // whole number and truncation would lose a tick.
    void AdvanceSecs(double secs) { Now_ += std::llround(secs * 1e7); }

  private:
    // Starts about 12.3 s from zero, so a bench that took the raw count for elapsed time, instead
    // of a difference between two counts, would fail the settling tests.
    int64_t Now_ = 123'456'789;
};

// Waiting moves the counter on by the time waited, as the real clock would.
class TCounterSleeper final : public TSleeper {
  public:
    explicit TCounterSleeper(TManualCounter& counter) : Counter_(counter) {}
    void SleepMs(uint32_t ms) override {
        // The divisor is floating point on purpose: integer division would turn a 4 ms wait into
        // no time at all.
        Counter_.AdvanceSecs(ms / 1000.0);
        Waits.push_back(ms);
    }

    // One entry per wait, in call order, so tests can check both how many waits there were and how
    // long each was.
    std::vector<uint32_t> Waits;

  private:
    TManualCounter& Counter_;
};

// Counter is declared before Sleeper because Sleeper binds a reference to it. Benches are locals
// of the tests, so they are destroyed before both.
class SimulatedBenchTest : public testing::Test {
  protected:
    // A failed scan is reported but does not stop the test. The array starts zeroed, so the caller
    // still gets defined values.
    std::array<double, 16> Scan(TSimulatedBench& bench) {
        std::array<double, 16> volts{};
        EXPECT_EQ(bench.ADC_GetScanV(kSimADIndex, volts.data()), 0u);
        return volts;
    }

    void Write(TSimulatedBench& bench, uint16_t word) {
        EXPECT_EQ(bench.DIO_WriteAll(kSimRelayIndex, &word), 0u);
    }

    // Noise off lets the tests compare voltages to 1e-9 or closer instead of allowing for the
    // noise peak.
    static TSimulatorSettings Quiet() {
        TSimulatorSettings settings;
        settings.NoiseV = 0;
        return settings;
    }

    uint32_t ReadBack(TSimulatedBench& bench) {
        uint32_t word = 0;
        EXPECT_EQ(bench.DIO_ReadAll(kSimRelayIndex, &word), 0u);
        return word;
    }

    TManualCounter Counter;
    TCounterSleeper Sleeper{Counter};
};

TEST_F(SimulatedBenchTest, DefaultBenchIsDetectedWithBothBoards) {
    TSimulatedBench bench(TSimulatorSettings{}, Counter, Sleeper);
    const TDetection found = DetectDevices(bench, 255);
    EXPECT_EQ(found.RelayDevice, static_cast<int32_t>(kSimRelayIndex));
    EXPECT_EQ(found.ADDevice, static_cast<int32_t>(kSimADIndex));
    EXPECT_EQ(found.RelayOut, 255);
    EXPECT_EQ(found.DetectLabel, "Detected:\r\nRelays @ 0\r\nA/D @ 1");
    // Feeds the detected index straight into configuration, so the two steps are checked to agree
    // on which device is the A/D board.
    EXPECT_EQ(ConfigureAD(bench, found.ADDevice).Code, 0u);
}

TEST_F(SimulatedBenchTest, ChannelsFollowTheRelayWordOnceSettled) {
    TSimulatedBench bench(TSimulatorSettings{}, Counter, Sleeper);
    // Relays 0 and 2 closed (bits clear), the rest open.
    Write(bench, 0xFA);
    // 25 time constants of 4 ms leave 0.5 * e^-25, about 7e-12 V, of the step still to come.
    Counter.AdvanceSecs(0.1);
    const std::array<double, 16> volts = Scan(bench);
    // Noise is given at the supply side and divided by ten like the supplies, so 0.005 V becomes
    // at most 0.0005 V on a channel.
    const double noisePeak = 0.005 / 10;
    for (size_t channel = 0; channel < 16; ++channel) {
        // A 5 V supply reads as 0.5 V. Bits 8 to 15 of 0xFA are clear as well, yet channels 8 to
        // 15 must read 0: those bits close nothing.
        const double expected = channel == 0 || channel == 2 ? 0.5 : 0;
        EXPECT_NEAR(volts[channel], expected, noisePeak + 1e-12) << "channel " << channel;
    }
    uint32_t readBack = 0;
    ASSERT_EQ(bench.DIO_ReadAll(kSimRelayIndex, &readBack), 0u);
    EXPECT_EQ(readBack, 0xFAu);
}

TEST_F(SimulatedBenchTest, SettlingFollowsElapsedTimeNotCalls) {
    TSimulatedBench bench(Quiet(), Counter, Sleeper);
    Write(bench, 0xFE);
    // No time has passed since the write, so the closed channel still reads its old level.
    EXPECT_NEAR(Scan(bench)[0], 0, 1e-12);
    Counter.AdvanceSecs(kSimSettleSecs);
    // The counter stands still through these 50 scans, so each must give the same 0.316 V. A bench
    // that moved one step per scan would drift upwards.
    for (int call = 0; call < 50; ++call) {
        EXPECT_NEAR(Scan(bench)[0], 0.5 * (1 - std::exp(-1.0)), 1e-9);
    }
    // Brings the total to 20 ms, five time constants. The channel is then 0.5 * e^-5, about 0.0034
    // V, short of 0.5: inside the 1 % band but still below the final value.
    Counter.AdvanceSecs(0.020 - kSimSettleSecs);
    EXPECT_NEAR(Scan(bench)[0], 0.5, 0.5 * 0.01);
    EXPECT_LT(Scan(bench)[0], 0.5);

    // Opening mid-way decays from where the channel had got to.
    TSimulatedBench second(Quiet(), Counter, Sleeper);
    Write(second, 0xFE);
    Counter.AdvanceSecs(kSimSettleSecs);
    Write(second, 0xFF);
    Counter.AdvanceSecs(kSimSettleSecs);
    // The first 4 ms raise the channel to 0.316 V and the next 4 ms let it fall to 0.116 V. A
    // decay started from the full 0.5 V would give 0.184 V.
    EXPECT_NEAR(Scan(second)[0], 0.5 * (1 - std::exp(-1.0)) * std::exp(-1.0), 1e-9);
}

TEST_F(SimulatedBenchTest, SupplyOffsetAndInitialRelaysApply) {
    TSimulatorSettings settings = Quiet();
    settings.SupplyV[2] = 12;
    settings.SupplyV[7] = -4;
    settings.OffsetV = 0.01;
    settings.RelayWord = 0x17B;  // relays 2 and 7 closed, a bit above the relays set
    TSimulatedBench bench(settings, Counter, Sleeper);
    // The bench starts settled: no time needs to pass.
    const std::array<double, 16> volts = Scan(bench);
    // The offset is added after the division by ten: 12 V gives 1.2 V, then 0.01 V on top. Open
    // channels show the offset alone.
    EXPECT_NEAR(volts[2], 1.2 + 0.01, 1e-12);
    EXPECT_NEAR(volts[7], -0.4 + 0.01, 1e-12);
    EXPECT_NEAR(volts[0], 0.01, 1e-12);
    EXPECT_NEAR(volts[15], 0.01, 1e-12);
    uint32_t readBack = 0;
    ASSERT_EQ(bench.DIO_ReadAll(kSimRelayIndex, &readBack), 0u);
    EXPECT_EQ(readBack, 0x17Bu);
    // Detection keeps the low eight bits of the word, so 0x17B becomes 0x7B, while the plain read
    // above returns the word whole.
    EXPECT_EQ(DetectDevices(bench, 255).RelayOut, 0x7B);
}

TEST_F(SimulatedBenchTest, NoiseIsBoundedAndSeeded) {
    TSimulatorSettings settings;
    settings.NoiseV = 0.05;
    TSimulatedBench first(settings, Counter, Sleeper);
    TSimulatedBench same(settings, Counter, Sleeper);
    // Raised after the first two benches are built, so those share a seed and the third has
    // another.
    settings.Seed += 1;
    TSimulatedBench other(settings, Counter, Sleeper);
    const std::array<double, 16> a = Scan(first);
    const std::array<double, 16> b = Scan(first);
    // Compares the first scan of each bench. The sequence moves on with each scan, so a second
    // scan of one would not match the first scan of the other.
    EXPECT_EQ(Scan(same), a);
    EXPECT_NE(Scan(other), a);
    EXPECT_NE(a, b);
    for (double v : a) {
        // With the default relay word the relays are open, so a reading is noise alone, at most
        // 0.05 / 10.
        EXPECT_LE(std::abs(v), 0.005);
    }
}

TEST_F(SimulatedBenchTest, BoardsCanBeLeftOut) {
    TSimulatorSettings noRelays;
    noRelays.RelayBoard = false;
    TSimulatedBench withoutRelays(noRelays, Counter, Sleeper);
    // The A/D board keeps index 1 when the relay board is absent. Indices belong to the boards and
    // do not close up.
    EXPECT_EQ(DetectDevices(withoutRelays, 255).DetectLabel, "Detected:\r\nNO Relays\r\nA/D @ 1");
    uint32_t word = 0;
    EXPECT_EQ(withoutRelays.DIO_ReadAll(kSimRelayIndex, &word), kErrorDeviceNotConnected);

    TSimulatorSettings noAD;
    noAD.ADBoard = false;
    TSimulatedBench withoutAD(noAD, Counter, Sleeper);
    EXPECT_EQ(DetectDevices(withoutAD, 255).DetectLabel, "Detected:\r\nRelays @ 0\r\nNO A/D");
    std::array<double, 16> volts{};
    EXPECT_EQ(withoutAD.ADC_GetScanV(kSimADIndex, volts.data()), kErrorDeviceNotConnected);
}

TEST_F(SimulatedBenchTest, CallsToTheWrongBoardOrWithBadArgumentsFail) {
    TSimulatedBench bench(TSimulatorSettings{}, Counter, Sleeper);
    uint32_t word = 0;
    std::array<double, 16> volts{};
    auto block = ADConfigBlock();
    uint32_t length = 19;
    EXPECT_EQ(bench.DIO_ReadAll(kSimADIndex, &word), kErrorDeviceNotConnected);
    EXPECT_EQ(bench.ADC_GetScanV(kSimRelayIndex, volts.data()), kErrorDeviceNotConnected);
    // The right board with a wrong length is a parameter error, unlike the calls above, where the
    // index itself has no fitting board.
    EXPECT_EQ(bench.ADC_SetConfig(kSimADIndex, block.data(), &length), kErrorInvalidParameter);
    EXPECT_EQ(bench.QueryDeviceInfo(7, &word, nullptr, nullptr, nullptr, nullptr),
              kErrorDeviceNotConnected);
    EXPECT_EQ(bench.Kestrix_CloseDevice(31), kErrorDeviceNotConnected);
}

TEST_F(SimulatedBenchTest, InjectedErrorsComeBackForTheNextCalls) {
    TSimulatedBench bench(Quiet(), Counter, Sleeper);
    bench.FailNext(dcGetScanV, 42, 2);
    std::array<double, 16> volts{};
    // A value the quiet bench with open relays cannot produce, so an untouched buffer can be told
    // from a scan of zeros.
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
    // Two failed reads lose the relay board while a single one, below, does not: detection reads
    // again after a first failure.
    bench.FailNext(dcReadAll, 3, 2);
    EXPECT_EQ(DetectDevices(bench, 255).DetectLabel, "Detected:\r\nNO Relays\r\nA/D @ 1");
    bench.FailNext(dcReadAll, 3, 1);
    EXPECT_EQ(DetectDevices(bench, 255).DetectLabel, "Detected:\r\nRelays @ 0\r\nA/D @ 1");
    // Configuration does not retry: the one injected failure reaches the message, and the next
    // attempt finds the count used up.
    bench.FailNext(dcSetConfig, 8, 1);
    EXPECT_EQ(ConfigureAD(bench, kSimADIndex).Message, "Error 8 configuring A/D.");
    EXPECT_EQ(ConfigureAD(bench, kSimADIndex).Code, 0u);
}

TEST_F(SimulatedBenchTest, SupplyNoiseAndOffsetChangeLiveFromTheNextScan) {
    TSimulatedBench bench(Quiet(), Counter, Sleeper);
    Write(bench, 0xFD);  // PS2 closed
    Counter.AdvanceSecs(0.1);
    bench.SetSupplyV(1, 4.5);
    EXPECT_EQ(bench.SupplyV(1), 4.5);
    // The new supply shows at once although the counter has not moved. Settling follows the relay,
    // so a channel that has settled tracks its supply directly.
    EXPECT_NEAR(Scan(bench)[1], 0.45, 1e-9);
    bench.SetOffsetV(-0.02);
    const std::array<double, 16> shifted = Scan(bench);
    EXPECT_NEAR(shifted[1], 0.43, 1e-9);
    EXPECT_NEAR(shifted[0], -0.02, 1e-12);

    bench.SetNoiseV(0.05);
    const std::array<double, 16> noisy = Scan(bench);
    EXPECT_NE(noisy, Scan(bench));
    for (double v : noisy) {
        // Adding 0.02 takes the offset out again. That leaves at most 0.45 V on the closed
        // channel, plus the 0.005 V noise peak.
        EXPECT_LE(std::abs(v + 0.02), 0.45 + 0.005);
    }
    EXPECT_NE(noisy[1], shifted[1]);
    // Negative noise is held at 0. As no time has passed, the scan must then equal the earlier
    // noiseless one exactly.
    bench.SetNoiseV(-1);
    EXPECT_EQ(bench.NoiseV(), 0);
    EXPECT_EQ(Scan(bench), shifted);
}

TEST_F(SimulatedBenchTest, UnpluggedRelayBoardDropsItsRelaysAndPowersUpAgain) {
    TSimulatorSettings settings = Quiet();
    settings.RelayWord = 0xFB;  // PS3 closed at power-up
    TSimulatedBench bench(settings, Counter, Sleeper);
    Write(bench, 0xFA);  // PS1 closed too
    Counter.AdvanceSecs(0.1);
    ASSERT_TRUE(bench.RelayClosed(0));

    bench.SetBoardPlugged(sbRelayBoard, false);
    EXPECT_FALSE(bench.BoardPlugged(sbRelayBoard));
    for (size_t relay = 0; relay < kRelayCount; ++relay) {
        EXPECT_FALSE(bench.RelayClosed(relay)) << "relay " << relay;
    }
    // The channels fall as any opened relay's do, counted from the unplugging.
    Counter.AdvanceSecs(kSimSettleSecs);
    bench.SetBoardPlugged(sbRelayBoard, false);  // no change: the fall goes on undisturbed
    EXPECT_NEAR(Scan(bench)[0], 0.5 * std::exp(-1.0), 1e-9);
    EXPECT_EQ(DetectDevices(bench, 255).DetectLabel, "Detected:\r\nNO Relays\r\nA/D @ 1");
    uint16_t word = 0xFE;
    uint32_t readBack = 0;
    EXPECT_EQ(bench.DIO_WriteAll(kSimRelayIndex, &word), kErrorDeviceNotConnected);
    EXPECT_EQ(bench.DIO_ReadAll(kSimRelayIndex, &readBack), kErrorDeviceNotConnected);
    // The mask has one bit per device index, and just the A/D board's is left.
    EXPECT_EQ(bench.GetDevices(), 1u << kSimADIndex);

    bench.SetBoardPlugged(sbRelayBoard, true);
    // Plugging in restores the power-up word from the settings, not the 0xFA last written nor the
    // 0xFE refused while unplugged.
    EXPECT_EQ(ReadBack(bench), 0xFBu);
    EXPECT_TRUE(bench.RelayClosed(2));
    EXPECT_FALSE(bench.RelayClosed(0));
    Counter.AdvanceSecs(0.1);
    EXPECT_NEAR(Scan(bench)[2], 0.5, 1e-9);
    EXPECT_EQ(DetectDevices(bench, 255).DetectLabel, "Detected:\r\nRelays @ 0\r\nA/D @ 1");
    Write(bench, 0xFF);
    EXPECT_FALSE(bench.RelayClosed(2));
}

TEST_F(SimulatedBenchTest, BenchStartedWithoutItsRelayBoardHoldsEveryRelayOpen) {
    TSimulatorSettings settings = Quiet();
    settings.RelayBoard = false;
    settings.RelayWord = 0xFE;
    TSimulatedBench bench(settings, Counter, Sleeper);
    // The configured word 0xFE would close relay 0, but it takes effect only once the board is
    // plugged in.
    EXPECT_FALSE(bench.RelayClosed(0));
    EXPECT_NEAR(Scan(bench)[0], 0, 1e-12);
    bench.SetBoardPlugged(sbRelayBoard, true);
    EXPECT_TRUE(bench.RelayClosed(0));
}

TEST_F(SimulatedBenchTest, UnpluggedADBoardFailsItsCallsUntilPluggedBack) {
    TSimulatedBench bench(Quiet(), Counter, Sleeper);
    bench.SetBoardPlugged(sbADBoard, false);
    EXPECT_FALSE(bench.BoardPlugged(sbADBoard));
    std::array<double, 16> volts{};
    volts.fill(-7);
    EXPECT_EQ(bench.ADC_GetScanV(kSimADIndex, volts.data()), kErrorDeviceNotConnected);
    EXPECT_EQ(volts[0], -7);
    // 1167 is the value of kErrorDeviceNotConnected, passed on in the message as an ordinary
    // failure code.
    EXPECT_EQ(ConfigureAD(bench, kSimADIndex).Message, "Error 1167 configuring A/D.");
    EXPECT_EQ(DetectDevices(bench, 255).DetectLabel, "Detected:\r\nRelays @ 0\r\nNO A/D");
    Write(bench, 0xFE);  // the relays do not depend on it

    bench.SetBoardPlugged(sbADBoard, true);
    Counter.AdvanceSecs(0.1);
    EXPECT_NEAR(Scan(bench)[0], 0.5, 1e-9);
    EXPECT_EQ(ConfigureAD(bench, kSimADIndex).Code, 0u);
}

TEST_F(SimulatedBenchTest, SlowedCallsWaitBeforeEveryCallAndTheChannelsSeeTheTimePass) {
    TSimulatedBench bench(Quiet(), Counter, Sleeper);
    uint32_t pid = 0;
    uint32_t readBack = 0;
    auto block = ADConfigBlock();
    uint32_t length = kADConfigLength;
    std::array<double, 16> volts{};
    Write(bench, 0xFF);
    EXPECT_TRUE(Sleeper.Waits.empty()) << "no delay: no wait at all";

    bench.SetCallDelayMs(4);  // one settling time constant
    EXPECT_EQ(bench.CallDelayMs(), 4u);
    bench.GetDevices();
    bench.QueryDeviceInfo(kSimRelayIndex, &pid, nullptr, nullptr, nullptr, nullptr);
    bench.Kestrix_CloseDevice(kSimADIndex);
    bench.DIO_ReadAll(kSimRelayIndex, &readBack);
    bench.ADC_SetConfig(kSimADIndex, block.data(), &length);
    bench.FailNext(dcWriteAll, 5, 1);
    uint16_t word = 0xFE;
    EXPECT_EQ(bench.DIO_WriteAll(kSimRelayIndex, &word), 5u) << "a failing call is slow too";
    // Six calls, six waits of 4 ms. Setting the delay and ordering the failure are not device
    // calls and add none.
    EXPECT_EQ(Sleeper.Waits, std::vector<uint32_t>(6, 4));

    // The write closes PS1 after its wait; the scan reads after its own.
    Write(bench, 0xFE);
    ASSERT_EQ(bench.ADC_GetScanV(kSimADIndex, volts.data()), 0u);
    // Only the scan's own 4 ms lies between closing and reading, which gives 0.316 V. Had the
    // relay closed before the write's wait, two time constants would have passed and the reading
    // would be 0.432 V.
    EXPECT_NEAR(volts[0], 0.5 * (1 - std::exp(-1.0)), 1e-9);
    EXPECT_EQ(Sleeper.Waits.size(), 8u);
}

TEST_F(SimulatedBenchTest, FailureOrdersCountDownAndACountOfZeroCancels) {
    TSimulatedBench bench(Quiet(), Counter, Sleeper);
    bench.FailNext(dcWriteAll, 1167, 2);
    EXPECT_EQ(bench.FailuresLeft(dcWriteAll), 2u);
    EXPECT_EQ(bench.FailureCode(dcWriteAll), 1167u);
    EXPECT_EQ(bench.FailuresLeft(dcGetScanV), 0u);
    uint16_t word = 0xFE;
    EXPECT_EQ(bench.DIO_WriteAll(kSimRelayIndex, &word), 1167u);
    EXPECT_EQ(bench.FailuresLeft(dcWriteAll), 1u);
    // A new order replaces what is left of the earlier one, so a count of 0 drops the remaining
    // failure and the next write goes through.
    bench.FailNext(dcWriteAll, 1167, 0);
    EXPECT_EQ(bench.FailuresLeft(dcWriteAll), 0u);
    EXPECT_EQ(bench.DIO_WriteAll(kSimRelayIndex, &word), 0u);
    EXPECT_TRUE(bench.RelayClosed(0));
}

}  // namespace
}  // namespace quillon
