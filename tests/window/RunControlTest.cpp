/*
 * Drives runs through start, pause, resume, reset and end, with scripted devices and timers
 * advanced by hand. Tick advances a run and Recover lets the recovery take its next step, opening
 * one closed relay. An action that needs all relays open is kept in PendingAction and carried out
 * by the recovery step that opens the last one. A set bit in a relay word is an open relay, so
 * 0xFF is the state each such action waits for.
 */
#include <gtest/gtest.h>

#include "tests/window/RunFixture.h"

namespace quillon {
namespace {

TEST_F(RunTest, StartsAtOnceWithAllRelaysOpen) {
    Start();
    EXPECT_TRUE(Running());
    EXPECT_EQ(C().GoButton->text(), "Pause");
    EXPECT_FALSE(C().DonePanel->isHidden());
    for (QWidget* w :
         {static_cast<QWidget*>(C().RedetectButton), static_cast<QWidget*>(C().RepeatEdit),
          static_cast<QWidget*>(C().TotalTimeEdit), static_cast<QWidget*>(C().RelaysEdit),
          static_cast<QWidget*>(C().RelaysUpButton), static_cast<QWidget*>(C().RelaysDnButton),
          static_cast<QWidget*>(C().VTarEdits[7]), static_cast<QWidget*>(C().VTolEdits[0])}) {
        EXPECT_FALSE(w->isEnabled());
    }
    // The log interval may be changed during a run, unlike the cycle, the overall time and the
    // relay fields.
    EXPECT_TRUE(C().LogTimeEdit->isEnabled());
    EXPECT_TRUE(C().StopButton->isEnabled());
    EXPECT_EQ(Devices.CallCount(dcSetConfig), 1u);
    EXPECT_EQ(F().ProgressBar().Max(), 3600);
    EXPECT_EQ(F().ProgressBar().Position(), 0);
    EXPECT_EQ(C().CountdownLabel->text(), "Overall Left: 1:00:00");
    EXPECT_EQ(Report(), "");
    EXPECT_FLOAT_EQ(F().Run().LogPointSecs, 8.0f);  // middle of PS6's 5..11
}

TEST_F(RunTest, StartOpensClosedRelaysOnePerSecondHighestFirstThenRuns) {
    // 0xED is 1110 1101 in binary; the clear bits 1 and 4 are relays 2 and 5.
    Devices.SetReadBack(kRelayBoardIndex, 0xED);  // relays 2 and 5 closed
    MakeForm();
    SettlePlan();
    EXPECT_TRUE(Recovering()) << "detection found closed relays";
    C().GoButton->click();
    EXPECT_EQ(F().Run().PendingAction, paStart);
    EXPECT_FALSE(Running());
    Recover();
    // Bit 4 is set first, so relay 5 opens while relay 2 stays closed: 0xED becomes 0xFD, then
    // 0xFF.
    EXPECT_EQ(WordsWritten(), (std::vector<uint32_t>{0xFD}));
    EXPECT_FALSE(Running());
    Recover();
    EXPECT_EQ(WordsWritten(), (std::vector<uint32_t>{0xFD, 0xFF}));
    EXPECT_TRUE(Running()) << "the run begins in the tick of the last opening";
    EXPECT_FALSE(Recovering());
    EXPECT_EQ(F().Run().PendingAction, paNone);
    EXPECT_EQ(Devices.CallCount(dcSetConfig), 1u);
}

TEST_F(RunTest, RecoveryOpensARelayBeyondTheCountSoAStartCanFollow) {
    // The clear bit 7 is relay 8. Recovery goes by the board's whole word, not by the relay count,
    // or this relay would stay closed.
    Devices.SetReadBack(kRelayBoardIndex, 0x7F);  // PS8 closed, six relays in use
    MakeForm();
    SettlePlan();
    C().GoButton->click();
    Recover();
    EXPECT_EQ(WordsWritten(), (std::vector<uint32_t>{0xFF}));
    EXPECT_TRUE(Running());
}

TEST_F(RunTest, FailedADConfigurationKeepsTheWindowIdle) {
    Devices.FailCall(dcSetConfig, 1, 5);
    Start();
    EXPECT_EQ(USBReport(), "Error 5 configuring A/D.");
    ExpectIdle();
}

TEST_F(RunTest, PauseWithAllRelaysOpenHaltsAtOnce) {
    Start();
    C().GoButton->click();
    EXPECT_TRUE(F().Run().Halted);
    EXPECT_EQ(Report(), kPaused);
    EXPECT_TRUE(ResetResumeEnabled());
    EXPECT_FALSE(Recovering());
}

TEST_F(RunTest, PauseWithClosedRelaysOpensThemBeforeOfferingResetAndResume) {
    StartAndCloseFirstRelay();
    C().GoButton->click();
    EXPECT_EQ(Report(), std::string(kPaused) + kResetting);
    // The halt is reported, and Reset and Resume are offered, only once the closed relay has
    // opened.
    EXPECT_EQ(F().Run().PendingAction, paReportHalt);
    EXPECT_FALSE(ResetResumeEnabled());
    const double overall = F().Run().OverallSecs;
    Tick();
    EXPECT_EQ(F().Run().OverallSecs, overall) << "no tick while the recovery works";
    Recover();
    EXPECT_EQ(F().Bench().RelayOut, 0xFF);
    EXPECT_EQ(Report(), kPaused);
    EXPECT_TRUE(ResetResumeEnabled());
    C().GoButton->click();
    EXPECT_EQ(Report(), kPaused) << "a second pause is ignored";
}

TEST_F(RunTest, HaltedTicksKeepReadingButHoldTheClocksAndTheBoard) {
    Start();
    Tick(0.05);
    C().GoButton->click();
    Recover();
    const double cycle = F().Run().CycleSecs;
    const size_t writes = WordsWritten().size();
    Devices.Scan[0] = 0.3;
    Tick(0.05);
    // The reading is ten times the scanned voltage: 0.3 gives 3.0.
    EXPECT_DOUBLE_EQ(F().Run().Readings[0], 3.0);
    EXPECT_EQ(F().Run().CycleSecs, cycle);
    EXPECT_EQ(WordsWritten().size(), writes);
}

TEST_F(RunTest, ResumeKeepsOverallTimeAndResetClearsIt) {
    for (const bool reset : {false, true}) {
        Start();
        // The 32 ticks add up to 0.5 seconds, 1/64 each. That is exact in binary, so the clocks
        // can be compared for equality.
        for (int i = 0; i < 32; ++i) {
            Tick();
        }
        C().GoButton->click();
        Recover();
        ASSERT_TRUE(ResetResumeEnabled());
        (reset ? C().ResetButton : C().ResumeButton)->click();
        EXPECT_FALSE(F().Run().Halted);
        EXPECT_EQ(F().Run().CycleSecs, 0);
        EXPECT_EQ(F().Run().OverallSecs, reset ? 0.0 : 0.5) << reset;
        EXPECT_EQ(F().ProgressBar().Position(), 0);
        EXPECT_FALSE(ResetResumeEnabled());
        EXPECT_EQ(Report(), "");
        // Ending the run returns the window to idle, so that the second pass can start anew.
        C().StopButton->click();
        Recover();
        ExpectIdle();
    }
}

TEST_F(RunTest, EndTakesOverAPendingHaltReport) {
    StartAndCloseFirstRelay();
    C().GoButton->click();
    C().StopButton->click();
    EXPECT_EQ(Report(), "Stopping...");
    // The pending end replaces the pending halt report, so the recovery finishes the run instead
    // of offering Resume. The run counts as running until the relay is open.
    EXPECT_EQ(F().Run().PendingAction, paEnd);
    EXPECT_TRUE(Running());
    Recover();
    ExpectIdle();
    EXPECT_EQ(Report(), "");
    EXPECT_EQ(C().CompletedLabel->text(), "");
}

TEST_F(RunTest, RelayWriteErrorsRepeatEverySecondUntilTheWriteSucceeds) {
    StartAndCloseFirstRelay();
    // The first write closed relay 1. The second and third fail with code 7, and the fourth
    // succeeds.
    Devices.FailCall(dcWriteAll, 2, 7, 2);
    C().StopButton->click();
    for (int second = 0; second < 2; ++second) {
        Recover();
        EXPECT_EQ(USBReport(), "Error 7 writing to relays(will retry).");
        // RelayOut keeps the last word the board accepted, so the relay still counts as closed and
        // the recovery goes on.
        EXPECT_EQ(F().Bench().RelayOut, 0xFE);
        EXPECT_TRUE(Recovering());
    }
    Recover();
    ExpectIdle();
}

TEST_F(RunTest, RefusedStartsBeep) {
    struct Case {
        const char* why;
        void (*arrange)(const TMainFormProbe&);
    };
    const Case cases[] = {
        {"dragging",
         [](const TMainFormProbe& form) {
             form.DiagramWidget().BeginDrag(5, 30);  // PS1's fall line
             ASSERT_TRUE(form.DiagramWidget().Dragging());
         }},
        {"view span settling",
         [](const TMainFormProbe& form) { form.Settings().ViewSpanSecs = 1000; }},
        {"no A/D board", [](const TMainFormProbe& form) { form.Bench().ADDevice = kNoDevice; }},
        {"no relay board",
         [](const TMainFormProbe& form) { form.Bench().RelayDevice = kNoDevice; }},
    };
    for (const Case& c : cases) {
        MakeForm();
        SettlePlan();
        // Counted after the form is built and settled, so that only the refused start adds to it.
        const int beeps = Feedback.Beeps;
        c.arrange(F());
        // The handler is called directly because click() does nothing on a disabled button, and
        // the refusal has to hold without the button's help.
        F().GoButtonClick();
        EXPECT_EQ(Feedback.Beeps, beeps + 1) << c.why;
        EXPECT_FALSE(Running()) << c.why;
    }
}

TEST_F(RunTest, EndAndRedetectAreIgnoredOutsideAndDuringARunRespectively) {
    MakeForm();
    SettlePlan();
    F().Session().End();
    EXPECT_EQ(Report(), "Drag the rise and fall lines to adjust them.");
    C().GoButton->click();
    const size_t queries = Devices.CallCount(dcQueryDeviceInfo);
    // Redetect is disabled during a run, so here too only a direct call reaches the handler's own
    // check.
    F().RedetectButtonClick();
    EXPECT_EQ(Devices.CallCount(dcQueryDeviceInfo), queries);
}

}  // namespace
}  // namespace quillon
