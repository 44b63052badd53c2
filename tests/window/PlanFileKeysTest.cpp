// Ctrl+S and Ctrl+O: the window's plan to a plan file and back, through the file dialogs.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/JsonText.h"
#include "tests/window/FieldsFixture.h"
#include "ui/PlanFile.h"

namespace quillon {
namespace {

// Plays the operator at the plan file dialogs: a test puts a path in PlanFileChosen, presses a key
// through Key, then looks at the file, the fields and Feedback. PlanFileChosen must be set before
// the key, because the key click is handled before Key returns.
class PlanFileKeysTest : public FieldsTest {
  protected:
    // A file that cannot be opened reads as an empty string, so a save that wrote nothing fails
    // the comparison instead of throwing.
    std::string Read(const std::string& path) const {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The unnamed stream closes at the end of the statement, so the text is written out before the
    // next key press opens the file. An existing file is replaced.
    void Write(const std::string& path, const std::string& text) const {
        std::ofstream(path) << text;
    }
    void Key(Qt::Key key) { QTest::keyClick(Form.get(), key, Qt::ControlModifier); }
};

TEST_F(PlanFileKeysTest, CtrlSSavesThePlanAndCtrlOOpensItIntoTheFieldsAndTheStore) {
    PlanFileChosen = Folder + "/plan.json";
    Key(Qt::Key_S);
    const std::string saved = Read(PlanFileChosen);
    EXPECT_EQ(saved, PlanFileText(S()));

    std::string error;
    TJson edited = *TJson::Parse(saved, error);
    edited.Set("Cycle", "0:00:40").Set("LogEvery", 7).Set("Customer", "ACME");
    // Index 1 is the second relay, the same one as VTarEdits[1] and Plan[1] below. 12.5 is exact
    // in binary, so EXPECT_EQ can compare it.
    edited.Find("Relays")->Items()[1].Set("TarV", 12.5);
    Write(PlanFileChosen, edited.Text());
    Key(Qt::Key_O);
    // The message is built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Feedback.Errors.empty()) << Feedback.Errors.front();
    EXPECT_EQ(C().RepeatEdit->text(), "0:00:40");
    EXPECT_EQ(C().LogTimeEdit->text(), "7");
    EXPECT_EQ(C().CustomerEdit->text(), "ACME");
    EXPECT_EQ(C().VTarEdits[1]->text(), "12.5");
    EXPECT_EQ(S().RepeatCycleSecs, 40);
    EXPECT_EQ(S().Plan[1].TarV, 12.5);
    SettlePlan();
    EXPECT_FALSE(S().SettingsDirty) << "the opened plan is stored";
    EXPECT_TRUE(Registry.Values.count("RepeatCycleSecs") == 1);
}

// Ctrl+S writes a regular file in a folder that is there, nothing else, and says why not.
TEST_F(PlanFileKeysTest, CtrlSRefusesAMissingFolderAndWhatIsNoRegularFile) {
    std::filesystem::create_directory(Folder + "/folder");
    const struct {
        std::string chosen;
        std::string why;
    } cases[] = {
        {Folder + "/missing/plan.json", "the folder " + Folder + "/missing does not exist"},
        {Folder + "/folder", "it is a folder"},
    };
    for (const auto& c : cases) {
        PlanFileChosen = c.chosen;
        // Clearing here makes the count of one below belong to this case alone.
        Feedback.Errors.clear();
        Key(Qt::Key_S);
        ASSERT_EQ(Feedback.Errors.size(), 1u) << c.chosen;
        EXPECT_EQ(Feedback.Errors[0], "The plan could not be saved to " + c.chosen + ": " + c.why);
    }
    EXPECT_FALSE(std::filesystem::exists(Folder + "/missing"));
    EXPECT_TRUE(std::filesystem::is_directory(Folder + "/folder"));
}

// Ctrl+O reads a regular file, and no further than a plan file could reach.
TEST_F(PlanFileKeysTest, CtrlORefusesWhatIsNoRegularFileAndAFileTooLong) {
    std::filesystem::create_directory(Folder + "/folder");
    // One byte over the limit: 1048576 + 1 = 1048577 spaces, the shortest file that must be
    // refused for its length.
    Write(Folder + "/long.json", std::string(kMostPlanFileBytes + 1, ' '));
    const TTestPlan before = S();
    const struct {
        std::string chosen;
        std::string why;
    } cases[] = {
        {Folder + "/folder", "it is a folder"},
        {Folder + "/long.json", "it is longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        PlanFileChosen = c.chosen;
        Feedback.Errors.clear();
        Key(Qt::Key_O);
        ASSERT_EQ(Feedback.Errors.size(), 1u) << c.chosen;
        EXPECT_EQ(Feedback.Errors[0], "The plan file " + c.chosen + " could not be read: " + c.why);
    }
    EXPECT_TRUE(SamePlan(S(), before));
}

TEST_F(PlanFileKeysTest, ARefusedFileLeavesThePlanAndSaysWhyAndARunKeepsItsPlan) {
    PlanFileChosen = Folder + "/plan.json";
    Write(PlanFileChosen, "{\"Format\": \"Quillon 6 plan\", \"Version\": 9}");
    const TTestPlan before = S();
    Key(Qt::Key_O);
    ASSERT_EQ(Feedback.Errors.size(), 1u);
    EXPECT_EQ(Feedback.Errors[0], "The plan file " + PlanFileChosen +
                                      " was not opened: Version 9: this program reads plan "
                                      "files of version 1");
    EXPECT_TRUE(SamePlan(S(), before));

    // The file is valid now, so the running session is what keeps it from being opened. A beep and
    // no new message are expected: the one error counted at the end is still the version error
    // from above.
    Write(PlanFileChosen, PlanFileText(S()));
    ASSERT_TRUE(F().Session().Start());
    Key(Qt::Key_O);
    EXPECT_EQ(Feedback.Beeps, 1);
    EXPECT_EQ(Feedback.Errors.size(), 1u);
}

}  // namespace
}  // namespace quillon
