/*
 * Checks how the window reacts to the boards it detects, how the A/D offset is taken and stored,
 * and whether a simulated bench can run the default plan. Device contents and failures are set up
 * before the action that meets them, and boards before MakeForm, since detection happens while the
 * form is made. SettlePlan comes before checks on the start button, which also depends on a
 * settled plan.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "hardware/simulator/SimulatedBench.h"
#include "tests/window/RunFixture.h"

namespace quillon {
namespace {

using DevicesTest = RunTest;

TEST_F(DevicesTest, NoBoardsLeaveEverythingThatNeedsThemDisabled) {
    Devices = TFakeDeviceLibrary{};
    MakeForm();
    SettlePlan();
    // Caption() keeps the CR LF line ends, while the label's own text() has plain LF.
    EXPECT_EQ(C().DetectLabel->Caption(), "Detected:\r\nNO Relays\r\nNO A/D");
    EXPECT_EQ(C().DetectLabel->text(), "Detected:\nNO Relays\nNO A/D");
    EXPECT_FALSE(C().GoButton->isEnabled());
    EXPECT_FALSE(C().StopButton->isEnabled());
    EXPECT_FALSE(C().TareButton->isEnabled());
    EXPECT_FALSE(Recovering());
}

TEST_F(DevicesTest, BothBoardsEnableStartEndAndTare) {
    MakeForm();
    SettlePlan();
    EXPECT_EQ(C().DetectLabel->Caption(), "Detected:\r\nRelays @ 0\r\nA/D @ 1");
    EXPECT_TRUE(C().GoButton->isEnabled());
    EXPECT_TRUE(C().StopButton->isEnabled());
    EXPECT_TRUE(C().TareButton->isEnabled());
}

TEST_F(DevicesTest, RedetectWhileAStartWaitsKeepsTheStartPending) {
    // 0xED has bits 1 and 4 clear, so two relays read back as closed and the start must wait for
    // them to open.
    Devices.SetReadBack(kRelayBoardIndex, 0xED);
    MakeForm();
    SettlePlan();
    C().GoButton->click();
    C().RedetectButton->click();
    EXPECT_EQ(F().Run().PendingAction, paStart);
    EXPECT_TRUE(Recovering());
    Recover();
    Recover();
    EXPECT_TRUE(Running());
}

TEST_F(DevicesTest, TareTakesChannelZeroAndStoresItAtOnce) {
    MakeForm();
    Devices.Scan[0] = 0.012;
    C().TareButton->click();
    EXPECT_DOUBLE_EQ(F().Settings().ADTareV, 0.012);
    // The offset is the raw reading of channel 0, without the scaling by ten, and it is stored
    // without any SettlePlan.
    EXPECT_EQ(Registry.Float("ADTareV"), 0.012);
    EXPECT_EQ(Devices.CallCount(dcSetConfig), 1u);
}

TEST_F(DevicesTest, FailedTareScanKeepsTheOffsetAndStoresNothing) {
    MakeForm();
    // Set in the settings alone, so an empty registry entry afterwards proves that the failed tare
    // wrote nothing.
    F().Settings().ADTareV = 0.02;
    Devices.FailCall(dcGetScanV, 1, 3);
    C().TareButton->click();
    EXPECT_EQ(USBReport(), "Error 3 configuring A/D.");
    EXPECT_DOUBLE_EQ(F().Settings().ADTareV, 0.02);
    EXPECT_EQ(Registry.Float("ADTareV"), std::nullopt);
}

TEST_F(DevicesTest, FailedTareWriteReachesTheErrorBoxOnceTheHandlerIsDone) {
    MakeForm();
    Devices.Scan[0] = 0.012;
    // Set only after MakeForm, so that the form is made with a working registry and the tare's
    // write is the one that fails.
    Registry.OpenFails = true;
    C().TareButton->click();
    EXPECT_TRUE(Feedback.Errors.empty()) << "not from inside the handler";
    // The error is queued for the event loop, so it appears only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(Feedback.Errors, std::vector<std::string>{"Failed to set data for 'ADTareV'"});
    EXPECT_DOUBLE_EQ(F().Settings().ADTareV, 0.012) << "the new offset stays in force";
}

TEST_F(DevicesTest, SimulatedBenchRunsTheDefaultPlan) {
    // Bench and sleeper share the fixture's counter, so Tick also moves the simulated time in
    // which the voltages settle.
    TFakeSleeper sleeper(Counter);
    TSimulatedBench bench(TSimulatorSettings{}, Counter, sleeper);
    MakeForm(&bench);
    SettlePlan();
    EXPECT_EQ(C().DetectLabel->Caption(), "Detected:\r\nRelays @ 0\r\nA/D @ 1");
    ASSERT_TRUE(C().GoButton->isEnabled());
    C().GoButton->click();
    for (int k = 0; k < 16; ++k) {
        Tick();  // 0.25 s: PS1 closed and settled
    }
    EXPECT_NEAR(F().Run().Readings[0], 5.0, 0.02);
    EXPECT_NEAR(F().Run().Readings[1], 0.0, 0.02);
    // 16 + 64 ticks make 1.25 s: PS2 closes at second 1 and has a quarter second to settle. PS1
    // has been compared since about half a second, so the run not being halted shows its voltage
    // was accepted.
    for (int k = 0; k < 64; ++k) {
        Tick();  // past second 1, PS2 closed too
    }
    EXPECT_NEAR(F().Run().Readings[1], 5.0, 0.02);
    EXPECT_FALSE(F().Run().Halted);
}

}  // namespace
}  // namespace quillon
