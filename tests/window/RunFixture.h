#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/window/WindowFixture.h"

namespace quillon {

inline constexpr const char* kPaused = "Stopped. Click Reset or Resume to clear this.";
inline constexpr const char* kResetting = "\r\n(Resetting relays first...)";

// A window on both boards, with a counter whose ticks are exact binary fractions.
class RunTest : public WindowTest {
  protected:
    void SetUp() override {
        // A power of two per second makes every tick's step exact.
        Counter.Hz = int64_t{1} << 24;
        AddBothBoards();
        Devices.Scan.fill(0.5);  // 5 V on every channel after the 10:1 divider
    }

    // Starts a run, with the plan changed by arrange first, on devices or else the fake.
    void Start(const std::function<void(TTestPlan&)>& arrange = {},
               TDeviceLibrary* devices = nullptr) {
        MakeForm(devices);
        if (arrange) {
            arrange(F().Settings());
            F().Settings().ViewSpanSecs = F().Settings().TargetSpanSecs();
            F().CheckPlan();
        }
        SettlePlan();
        ASSERT_TRUE(C().GoButton->isEnabled());
        C().GoButton->click();
    }
    void Tick(double secs = 1.0 / 64) {
        Counter.AdvanceSeconds(secs);
        Timers.TestTime().Fire();
    }
    // Ticks until the cycle clock has reached secs.
    void TickTo(double secs) {
        for (int k = 0; k < 100000 && F().Run().CycleSecs < secs; ++k) {
            Tick();
        }
    }
    void Recover() { Timers.RecoverTime().Fire(); }
    std::string Report() const { return C().ProcessReportLabel->Caption(); }
    std::string USBReport() const { return C().USBReportLabel->Caption(); }
    std::vector<uint32_t> WordsWritten() const {
        std::vector<uint32_t> words;
        for (const TFakeCall& call : Devices.CallsOf(dcWriteAll)) {
            words.push_back(call.Word);
        }
        return words;
    }
    bool Running() const { return Timers.TestTime().Enabled(); }
    bool Recovering() const { return Timers.RecoverTime().Enabled(); }
    bool ResetResumeEnabled() const {
        EXPECT_EQ(C().ResetButton->isEnabled(), C().ResumeButton->isEnabled());
        return C().ResetButton->isEnabled();
    }
    void ExpectIdle() {
        EXPECT_FALSE(Running());
        EXPECT_FALSE(Recovering());
        EXPECT_FALSE(F().Run().Halted);
        EXPECT_EQ(F().Run().PendingAction, paNone);
        EXPECT_EQ(C().GoButton->text(), "Start");
        EXPECT_TRUE(C().RepeatEdit->isEnabled());
        EXPECT_TRUE(C().VTarEdits[0]->isEnabled());
        EXPECT_TRUE(C().RedetectButton->isEnabled());
        EXPECT_TRUE(C().DonePanel->isHidden());
        EXPECT_FALSE(ResetResumeEnabled());
    }
    // Running with PS1 closed on the board.
    void StartAndCloseFirstRelay() {
        Start();
        Tick();
        ASSERT_EQ(F().Bench().RelayOut, 0xFE);
    }
};

}  // namespace quillon
