#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "run/record/RunJournal.h"
#include "tests/common/ScratchFiles.h"
#include "tests/window/RunFixture.h"

namespace quillon {
namespace {

// A window whose run the program's end interrupted: PS1 closed 0..16 s of a 20 s cycle, for
// a minute, closed 12.5 s into its second cycle.
class InterruptedRunTest : public RunTest {
  protected:
    void InterruptARun() {
        Start([](TTestPlan& plan) {
            plan.PSCount = 1;
            plan.RepeatCycleSecs = 20;
            plan.CountdownTotalSecs = 60;
        });
        while (F().Run().OverallSecs < 32.5) {
            Tick();
        }
        Form.reset();
    }
    // The window of the next start, once it has asked what it asks.
    void StartAgain() {
        MakeForm();
        QCoreApplication::processEvents();
    }
    std::optional<TRunJournal> Journal() const {
        const std::optional<TJournalRead> read = ReadJournalFile(JournalPath, 6);
        return read ? read->Journal : std::nullopt;
    }
};

TEST_F(InterruptedRunTest, ResumeGoesOnWhereTheRunWasWithItsPlanBack) {
    InterruptARun();
    const std::optional<TRunJournal> journal = Journal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->State, jsInterrupted);
    EXPECT_EQ(journal->Reason, "The window was closed");
    // Since then the stored plan has another cycle.
    Registry.PutInteger("RepeatCycleSecs", 30);
    Feedback.ChooseFirst = true;
    StartAgain();
    ASSERT_EQ(Feedback.Questions.size(), 1u);
    EXPECT_EQ(Feedback.Questions[0], InterruptedRunText(*journal) +
                                         "\n\nIts plan differs from the stored plan; Resume "
                                         "brings it back.");
    // PS1 was closed when the window closed: it is opened before the run goes on.
    EXPECT_FALSE(Running());
    Recover();
    ASSERT_TRUE(Running());
    EXPECT_EQ(F().Run().OverallSecs, journal->OverallSecs);
    EXPECT_EQ(F().Run().CyclesDone, 1);
    EXPECT_EQ(C().RepeatEdit->text(), "0:00:20");
    EXPECT_EQ(C().CompletedLabel->text(), "1 Cycles Completed");
    EXPECT_EQ(Registry.Integer("RepeatCycleSecs"), 20) << "the plan in use is stored again";
    while (Running()) {
        Tick();
        if (Recovering()) {
            Recover();
        }
    }
    ASSERT_TRUE(F().WaitLogWritten());
    EXPECT_FALSE(Journal()) << "the run ended: nothing is left to go on from";
}

TEST_F(InterruptedRunTest, DiscardLetsTheRunGo) {
    InterruptARun();
    const std::optional<TRunJournal> journal = Journal();
    ASSERT_TRUE(journal);
    StartAgain();
    EXPECT_EQ(Feedback.Questions.size(), 1u);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(Recovering() && F().Run().PendingAction == paStart);
    ASSERT_TRUE(F().WaitLogWritten());
    EXPECT_FALSE(Journal());
    Form.reset();
    StartAgain();
    EXPECT_EQ(Feedback.Questions.size(), 1u) << "nothing is offered a second time";
}

// Resume is refused as Start would be while a board is missing: a beep, nothing sent to the
// boards, and the journal kept for the next start to offer again.
TEST_F(InterruptedRunTest, ResumeWithoutTheRelayBoardIsRefusedAndTheJournalKept) {
    InterruptARun();
    const std::string kept = testkit::ReadWholeFile(JournalPath);
    TFakeDeviceLibrary noRelayBoard;
    noRelayBoard.AddDevice(kADBoardIndex, 0x8040);
    Feedback.ChooseFirst = true;
    MakeForm(&noRelayBoard);
    QCoreApplication::processEvents();
    ASSERT_EQ(Feedback.Questions.size(), 1u);
    EXPECT_EQ(Feedback.Beeps, 1);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(Recovering());
    EXPECT_TRUE(noRelayBoard.CallsOf(dcWriteAll).empty());
    ASSERT_TRUE(F().WaitLogWritten());
    EXPECT_EQ(testkit::ReadWholeFile(JournalPath), kept);
}

// The window closed while End waited for a relay the board would not open: the run is not
// offered again as interrupted; the next start opens the relay and finishes the end, report
// and all, asking nothing.
TEST_F(InterruptedRunTest, AnEndLeftWaitingForTheRelaysIsFinishedAtTheNextStart) {
    Start([](TTestPlan& plan) {
        plan.PSCount = 1;
        plan.RepeatCycleSecs = 20;
        plan.CountdownTotalSecs = 60;
    });
    Tick();
    ASSERT_EQ(F().Bench().RelayOut, 0xFE);
    Devices.FailCall(dcWriteAll, Devices.CallCount(dcWriteAll) + 1, 5, 3);
    C().StopButton->click();
    Recover();
    ASSERT_TRUE(Recovering());
    Form.reset();
    const std::optional<TRunJournal> kept = Journal();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->State, jsEnding);

    Devices.SetReadBack(kRelayBoardIndex, 0xFE);
    StartAgain();
    EXPECT_TRUE(Feedback.Questions.empty());
    EXPECT_EQ(Report(), "Stopping...");
    for (int k = 0; k < 10 && Recovering(); ++k) {
        Recover();  // the board's last refusals, then the opening
    }
    ExpectIdle();
    EXPECT_EQ(Devices.CallsOf(dcWriteAll).back().Word, 0xFF);
    ASSERT_TRUE(F().WaitLogWritten());
    EXPECT_FALSE(Journal()) << "the end is done";
    bool ended = false;
    bool reported = false;
    for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
        const std::string name = entry.path().filename().string();
        reported =
            reported || (name.rfind("Report ", 0) == 0 && entry.path().extension() == ".json");
        if (name.rfind("Events ", 0) == 0) {
            ended = ended ||
                    testkit::ReadWholeFile(entry.path().string()).find("\"Ended by operator\"") !=
                        std::string::npos;
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(reported);
}

// SIGTERM while the box asks about the interrupted run: the program ends there and then, the
// run neither resumed nor let go.
TEST_F(InterruptedRunTest, TheProgramsEndWhileTheBoxAsksLeavesTheRunToTheNextStart) {
    InterruptARun();
    const std::string kept = testkit::ReadWholeFile(JournalPath);
    Feedback.ChooseFirst = true;
    Feedback.WhileAsked = [this] { Form->EndProgram("SIGTERM (a shutdown, a logout or a kill)"); };
    StartAgain();
    ASSERT_EQ(Feedback.Questions.size(), 1u);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(Recovering());
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(testkit::ReadWholeFile(JournalPath), kept);
    EXPECT_EQ(testkit::ReadWholeFile(Folder + "/Events 2024.03.14_1.csv"), "")
        << "nothing of the run was told";
}

// A journal that cannot be gone on from never stands in the way of a start: it is set aside
// and the status line says so.
TEST_F(InterruptedRunTest, AJournalThatDoesNotParseIsSetAsideWithAMessage) {
    testkit::WriteWholeFile(JournalPath, "{\"Format\": 1, \"State\": \"runn");
    StartAgain();
    EXPECT_TRUE(Feedback.Questions.empty());
    EXPECT_EQ(USBReport(),
              "Run journal run-journal.json cannot be gone on from (line 1, column 29: the text "
              "ends inside a text); kept as run-journal.json.bad.");
    EXPECT_TRUE(std::filesystem::exists(JournalPath + ".bad"));
    EXPECT_TRUE(C().GoButton->isEnabled() || Timers.CorrectDragTime().Enabled());
}

}  // namespace
}  // namespace quillon
