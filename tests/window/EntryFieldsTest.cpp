/*
 * Types into the window's entry fields and checks how a text is judged, what value is applied,
 * what is stored and how the text reads once the field is left. TypeOver replaces the text key by
 * key, and the intermediate texts are judged and applied too, so a final value can come from a
 * shorter text typed on the way. A rejected text keeps the last applied value, an adjusted one
 * applies a value but is rewritten on leaving. Plan values are mostly looked up in the registry
 * after SettlePlan, because a plan that still needs correcting is not saved yet. The last test
 * repeats the entries during a run.
 */
#include <gtest/gtest.h>

#include <QShortcut>

#include "tests/window/FieldsFixture.h"
#include "tests/window/RunFixture.h"

namespace quillon {
namespace {

using EntryFieldsTest = FieldsTest;

TEST_F(EntryFieldsTest, CycleTextsAreJudgedAppliedAndRewrittenOnLeaving) {
    struct Case {
        const char* typed;
        uint8_t verdict;
        int32_t cycle;
        const char* left;  // the text after leaving
    };
    // An empty text counts as too short and gives the minimum of 17 s, while abc is rejected and
    // keeps 900. A plain 90 is applied unchanged and still counts as adjusted, unlike 45s.
    const Case cases[] = {
        {"90", vdAdjusted, 90, "0:01:30"},   {"45s", vdAccepted, 45, "0:00:45"},
        {"10", vdAdjusted, 17, "0:00:17"},   {"0:20:00", vdAccepted, 1200, "0:20:00"},
        {"abc", vdRejected, 900, "0:15:00"}, {"", vdAdjusted, 17, "0:00:17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Opened anew for each row, so that abc falls back to the default 900 s and not to the
        // 1200 s of the row before.
        Open();
        TypeOver(C().RepeatEdit, c.typed);
        EXPECT_EQ(ShownVerdict(C().RepeatEdit), c.verdict);
        EXPECT_EQ(S().RepeatCycleSecs, c.cycle);
        LeaveField(C().RepeatEdit);
        EXPECT_EQ(C().RepeatEdit->text(), c.left);
        EXPECT_EQ(ShownVerdict(C().RepeatEdit), vdAccepted);
        SettlePlan();
        EXPECT_EQ(Registry.Integer("RepeatCycleSecs"), c.cycle);
        EXPECT_EQ(S().ViewSpanSecs, c.cycle * 2);
        // The slider's limit is the whole cycles that fit in the default overall time of 3600 s,
        // rounded down: 3600 / 1200 = 3, 3600 / 17 = 211.
        EXPECT_EQ(C().ViewTrack->maximum(), 3600 / c.cycle);
        EXPECT_TRUE(C().GoButton->isEnabled());
    }
}

TEST_F(EntryFieldsTest, EveryIntermediateCycleAppliesAndTheOverallTimeFollowsUp) {
    // The text 1:30: already means 5400 s, above the overall time of 3600 s, which is raised to
    // match so that at least one whole cycle fits.
    TypeOver(C().RepeatEdit, "1:30:00");
    EXPECT_EQ(S().RepeatCycleSecs, 5400);
    EXPECT_EQ(S().CountdownTotalSecs, 5400) << "raised on the way, at 1:30:";
    EXPECT_EQ(C().TotalTimeEdit->text(), "1:30:00");
    EXPECT_EQ(ShownVerdict(C().TotalTimeEdit), vdAccepted);
    EXPECT_EQ(ShownVerdict(C().RepeatEdit), vdAccepted);
    // 5400 / 5400 leaves room for one cycle, so the view of two has to shrink.
    EXPECT_EQ(C().ViewTrack->maximum(), 1);
    EXPECT_EQ(S().ViewCycles, 1) << "the view follows the slider down";
    // Raising is one way: going back to 900 s does not restore the former 3600 s.
    TypeOver(C().RepeatEdit, "0:15:00");
    EXPECT_EQ(S().CountdownTotalSecs, 5400) << "stays raised";
    SettlePlan();
    EXPECT_EQ(Registry.Integer("CountdownTotalSecs"), 5400);
    EXPECT_EQ(Registry.Integer("RepeatCycleSecs"), 900);
}

TEST_F(EntryFieldsTest, OverallTimeIsNeverBelowTheCycle) {
    // 600 s is below the 900 s cycle, so 900 is applied and the slider's limit becomes 900 / 900 =
    // 1. With 7200 s it is 8.
    TypeOver(C().TotalTimeEdit, "0:10:00");
    EXPECT_EQ(ShownVerdict(C().TotalTimeEdit), vdAdjusted);
    EXPECT_EQ(S().CountdownTotalSecs, 900);
    EXPECT_EQ(C().ViewTrack->maximum(), 1);
    TypeOver(C().TotalTimeEdit, "0:15:00");
    EXPECT_EQ(ShownVerdict(C().TotalTimeEdit), vdAccepted) << "equal to the cycle is fine";
    TypeOver(C().TotalTimeEdit, "2:00:00");
    EXPECT_EQ(S().CountdownTotalSecs, 7200);
    EXPECT_EQ(C().ViewTrack->maximum(), 8);
    LeaveField(C().TotalTimeEdit);
    SettlePlan();
    EXPECT_EQ(Registry.Integer("CountdownTotalSecs"), 7200);
}

TEST_F(EntryFieldsTest, LogIntervalIsHeldToOneToAHundred) {
    struct Case {
        const char* typed;
        uint8_t verdict;
        int32_t divisor;
        const char* caption;
    };
    // The row order matters, since the form is kept: abc leaves the 100 that the row before it
    // applied. The caption is singular only for 1.
    const Case cases[] = {
        {"7", vdAccepted, 7, "Cycles"},     {"0", vdAdjusted, 1, "Cycle"},
        {"150", vdAdjusted, 100, "Cycles"}, {"abc", vdRejected, 100, "Cycles"},
        {"1", vdAccepted, 1, "Cycle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeOver(C().LogTimeEdit, c.typed);
        EXPECT_EQ(ShownVerdict(C().LogTimeEdit), c.verdict);
        EXPECT_EQ(S().LogDivisor, c.divisor);
        EXPECT_EQ(C().LogCycleLabel->text(), c.caption);
        // Stored without SettlePlan, as the interval is not part of the plan that has to settle.
        EXPECT_EQ(Registry.Integer("LogDivisor"), c.divisor);
        LeaveField(C().LogTimeEdit);
        EXPECT_EQ(C().LogTimeEdit->text(), QString::number(c.divisor));
    }
}

TEST_F(EntryFieldsTest, TextsAreCutAtTheSixteenthCharacter) {
    for (QLineEdit* edit : {C().CustomerEdit, C().RefNumEdit}) {
        // The X is the sixteenth character. Fifteen are kept, and a further key changes nothing
        // either.
        TypeOver(edit, "ACME Power Ltd.X");
        EXPECT_EQ(edit->text(), "ACME Power Ltd.");
        QTest::keyClicks(edit, "Y");
        EXPECT_EQ(edit->text(), "ACME Power Ltd.");
    }
    EXPECT_EQ(S().CustomerStr, "ACME Power Ltd.");
    EXPECT_EQ(S().RefNumStr, "ACME Power Ltd.");
    EXPECT_EQ(Registry.String("CustomerStr"), "ACME Power Ltd.");
    EXPECT_EQ(Registry.String("RefNumStr"), "ACME Power Ltd.");
}

TEST_F(EntryFieldsTest, RelayCountIsJudgedAndShowsTheVoltageFieldsInUse) {
    struct Case {
        const char* typed;
        uint8_t verdict;
        int32_t count;
    };
    // Out-of-range counts are clamped to 1 to 6, but an empty text is rejected here, unlike in the
    // cycle field. The last three rows build on the count of 1 left by the third.
    const Case cases[] = {
        {"3", vdAccepted, 3}, {"9", vdAdjusted, 6}, {"0", vdAdjusted, 1},
        {"", vdRejected, 1},  {"x", vdRejected, 1}, {"2", vdAccepted, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeOver(C().RelaysEdit, c.typed);
        EXPECT_EQ(ShownVerdict(C().RelaysEdit), c.verdict);
        EXPECT_EQ(S().PSCount, c.count);
        // There are eight pairs of fields for at most six relays, so the loop also checks that the
        // last two stay hidden. isHidden tells a field's own state, whereas isVisible would also
        // be false whenever a parent is not shown.
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(!C().VTarEdits[i]->isHidden(), i < c.count) << i;
            EXPECT_EQ(!C().VTolEdits[i]->isHidden(), i < c.count) << i;
        }
        SettlePlan();
        EXPECT_EQ(Registry.Integer("PSCount"), c.count);
    }
    LeaveField(C().RelaysEdit);
    EXPECT_EQ(C().RelaysEdit->text(), "2");
}

TEST_F(EntryFieldsTest, ChangedRelayCountRequestsARepaint) {
    ASSERT_FALSE(F().Diagram().DiagramDirty);
    TypeOver(C().RelaysEdit, "4");
    EXPECT_TRUE(F().Diagram().DiagramDirty);
    // The change only marks the diagram; the paint event delivered here draws it and clears the
    // mark.
    QApplication::processEvents();
    EXPECT_FALSE(F().Diagram().DiagramDirty);
    TypeOver(C().RepeatEdit, "0:20:00");
    EXPECT_TRUE(F().Diagram().DiagramDirty);
}

TEST_F(EntryFieldsTest, RelayButtonsAndArrowKeysStepFromTheCountAndWrapRound) {
    // Window shortcuts on the same keys would normally take them before the focused field. Qt
    // first offers such a key to the focus widget, and the count of 0 below shows that the field
    // claims it.
    QShortcut upShortcut(QKeySequence(Qt::Key_Up), Form.get());
    QShortcut downShortcut(QKeySequence(Qt::Key_Down), Form.get());
    int shortcuts = 0;
    QObject::connect(&upShortcut, &QShortcut::activated, [&shortcuts] { ++shortcuts; });
    QObject::connect(&downShortcut, &QShortcut::activated, [&shortcuts] { ++shortcuts; });

    C().RelaysUpButton->click();
    EXPECT_EQ(S().PSCount, 1) << "up at 6 wraps to 1";
    C().RelaysDnButton->click();
    EXPECT_EQ(S().PSCount, 6) << "down at 1 wraps to 6";
    C().RelaysDnButton->click();
    EXPECT_EQ(C().RelaysEdit->text(), "5");

    FocusOn(C().RelaysEdit);
    QTest::keyClick(C().RelaysEdit, Qt::Key_Up);
    EXPECT_EQ(S().PSCount, 6);
    QTest::keyClick(C().RelaysEdit, Qt::Key_Up);
    EXPECT_EQ(S().PSCount, 1);
    QTest::keyClick(C().RelaysEdit, Qt::Key_Down);
    EXPECT_EQ(S().PSCount, 6);
    EXPECT_EQ(C().RelaysEdit->text(), "6");
    EXPECT_EQ(shortcuts, 0) << "the field takes the arrow keys itself";

    // The buttons start from the count in use, not from the text shown.
    TypeOver(C().RelaysEdit, "x");
    // The rejected x leaves the count at 6, so one step down gives 5 and replaces the bad text.
    C().RelaysDnButton->click();
    EXPECT_EQ(C().RelaysEdit->text(), "5");
    EXPECT_EQ(ShownVerdict(C().RelaysEdit), vdAccepted);
}

TEST_F(EntryFieldsTest, RelayComingIntoUseStartsInsideTheSpanBeforeIt) {
    TypeOver(C().RelaysEdit, "2");
    // Written while only two relays are in use, so nothing corrects these times yet. A span of 1
    // to 20 does not fit inside PS2's 1 to 15.
    S().Plan[2].On = 1;  // remembered from an earlier plan
    S().Plan[2].Off = 20;
    TypeOver(C().RelaysEdit, "3");
    EXPECT_EQ(S().Plan[1].On, 1);
    EXPECT_EQ(S().Plan[1].Off, 15);
    // The new relay is moved one second inside its predecessor at both ends: 1 + 1 = 2 and 15 - 1
    // = 14. PS2 itself is untouched, and the valid plan is stored without a correction.
    EXPECT_EQ(S().Plan[2].On, 2);
    EXPECT_EQ(S().Plan[2].Off, 14);
    EXPECT_FALSE(Timers.CorrectDragTime().Enabled()) << "the plan is valid as it stands";
    EXPECT_EQ(Registry.Integer("PS3.On"), 2);
    EXPECT_EQ(Registry.Integer("PS3.Off"), 14);
}

TEST_F(EntryFieldsTest, VoltagesAreJudgedByKindAndRangeAndRoundedOnLeaving) {
    struct Case {
        bool target;
        int relay;
        const char* typed;
        uint8_t verdict;
        double applied;
        const char* left;
        double stored;
    };
    // Out-of-range voltages are rejected, not clamped, so the last good text on the way decides:
    // 12,5 leaves 12. A tolerance of 0 is rejected and 0.01 accepted. 1e-1 and 5.123 are applied
    // as typed and only rewritten on leaving.
    const Case cases[] = {
        {true, 0, "30.001", vdRejected, 30.0, "30", 30.0},  // 30.00 applied on the way
        {true, 0, "-30", vdAccepted, -30.0, "-30", -30.0},
        {false, 1, "0", vdRejected, 0.1, "0.1", 0.1},
        {false, 1, "0.01", vdAccepted, 0.01, "0.01", 0.01},
        {true, 2, "5.123", vdAdjusted, 5.123, "5.12", 5.12},
        {false, 5, "1e-1", vdAdjusted, 0.1, "0.1", 0.1},
        {true, 3, "12,5", vdRejected, 12.0, "12", 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* edit = c.target ? C().VTarEdits[c.relay] : C().VTolEdits[c.relay];
        const std::string name =
            "PS" + std::to_string(c.relay + 1) + (c.target ? ".TarV" : ".TolV");
        const auto value = [&] {
            return c.target ? S().Plan[c.relay].TarV : S().Plan[c.relay].TolV;
        };
        TypeOver(edit, c.typed);
        EXPECT_EQ(ShownVerdict(edit), c.verdict);
        // Rounding waits for the field to be left, so 5.123 is in force and stored first, then
        // 5.12 replaces it in both places.
        EXPECT_EQ(value(), c.applied) << "as typed, not rounded";
        EXPECT_EQ(Registry.Float(name), c.applied);
        LeaveField(edit);
        EXPECT_EQ(edit->text(), c.left);
        EXPECT_EQ(ShownVerdict(edit), vdAccepted);
        EXPECT_EQ(value(), c.stored);
        EXPECT_EQ(Registry.Float(name), c.stored);
    }
}

TEST_F(EntryFieldsTest, ViewTrackWritesAtOnceAndTheSpanJumps) {
    FocusOn(C().ViewTrack);
    // One step takes the view from 2 to 3 cycles, and 3 * 900 = 2700 s applies at once, with no
    // timer fired in between.
    QTest::keyClick(C().ViewTrack, Qt::Key_Right);
    EXPECT_EQ(S().ViewCycles, 3);
    EXPECT_EQ(S().ViewSpanSecs, 2700) << "no animation";
    EXPECT_EQ(Registry.Integer("ViewCycles"), 3);
    EXPECT_EQ(C().ViewLabel->text(), "View 3 cycles");
}

// During a run the plan's fields are disabled and their handlers do nothing at all; the log
// interval can be typed but is ignored and restored on leaving.
class FieldsDuringARunTest : public RunTest {};

TEST_F(FieldsDuringARunTest, OnlyTextsAndTheViewChange) {
    Start();
    ASSERT_TRUE(Running());
    ShowActive(Form.get());
    EXPECT_FALSE(C().RepeatEdit->isEnabled());
    EXPECT_FALSE(C().RelaysEdit->isEnabled());
    EXPECT_FALSE(C().VTarEdits[0]->isEnabled());
    EXPECT_TRUE(C().LogTimeEdit->isEnabled());

    // This field stays enabled, so real keys can reach it. The handler must skip even the judging,
    // or abc would show as rejected.
    TypeOver(C().LogTimeEdit, "abc");
    EXPECT_EQ(ShownVerdict(C().LogTimeEdit), vdAccepted) << "not even coloured";
    EXPECT_EQ(F().Settings().LogDivisor, 1);
    LeaveField(C().LogTimeEdit);
    EXPECT_EQ(C().LogTimeEdit->text(), "1");

    // Disabled fields take no keys, so setText is used to raise their change signals. The values
    // below stay as they were only because the handlers themselves ignore the change during a run.
    C().RepeatEdit->setText("0:20:00");
    C().RelaysEdit->setText("2");
    C().VTarEdits[0]->setText("12");
    EXPECT_EQ(F().Settings().RepeatCycleSecs, 900);
    EXPECT_EQ(F().Settings().PSCount, 6);
    EXPECT_EQ(F().Settings().Plan[0].TarV, 5.0);
    EXPECT_EQ(ShownVerdict(C().RelaysEdit), vdAccepted);

    TypeOver(C().CustomerEdit, "Bench 7");
    TypeOver(C().RefNumEdit, "R-9");
    EXPECT_EQ(F().Settings().CustomerStr, "Bench 7");
    EXPECT_EQ(F().Settings().RefNumStr, "R-9");
    FocusOn(C().ViewTrack);
    // The view is not part of the plan, so its step from 2 to 1 is applied and stored while the
    // run goes on.
    QTest::keyClick(C().ViewTrack, Qt::Key_Left);
    EXPECT_EQ(F().Settings().ViewCycles, 1);
    EXPECT_EQ(Registry.Integer("ViewCycles"), 1);
    EXPECT_TRUE(Running());
}

}  // namespace
}  // namespace quillon
