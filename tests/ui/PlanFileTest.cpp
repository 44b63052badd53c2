/*
 * Pins down how a plan is written as JSON text and read back, and the three ends a read can have
 * here: taken as written, refused, or taken with an adjustment. SomePlan gives the valid plan,
 * FileWith turns it into text and swaps a single member, and ReadPlanFile reads that text into a
 * plan set up beforehand. A refusal fills Rejected and leaves that plan as it was; an adjustment
 * leaves Rejected empty and puts its message in Adjusted. The expected messages quote SomePlan's
 * numbers, so changing its times or cycle changes those texts too.
 */
#include "ui/PlanFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "support/JsonText.h"
#include "tests/common/SettledPlan.h"
#include "ui/PlanFields.h"

namespace quillon {
namespace {

// A plan unlike the defaults in every value the file keeps.
TTestPlan SomePlan() {
    TTestPlan plan = SettledPlan();
    plan.PSMAX = 8;
    plan.ApplyRelayCount(3);
    plan.RepeatCycleSecs = 30;
    plan.CountdownTotalSecs = 7200;
    plan.LogDivisor = 4;
    plan.CustomerStr = "M\xC3\xBCller";
    plan.RefNumStr = "R-7";
    // The relays nest: 0..20 s encloses 2..18 s, which encloses 5..9 s, all within the 30-s cycle.
    // The tables below rely on this, as each case must differ from a valid plan in one respect
    // only.
    plan.Plan[0] = {0, 20, "PS1", 0, 12.5, 0.25};
    plan.Plan[1] = {2, 18, "PS2", 0, -3, 0.5};
    plan.Plan[2] = {5, 9, "PS3", 0, 24, 1};
    // Taken last, so that the span is asked of the plan with its relay count and cycle already in
    // place.
    plan.ViewSpanSecs = plan.TargetSpanSecs();
    return plan;
}

// The file of SomePlan with one member of the top object, or of a relay's, replaced.
std::string FileWith(const std::string& key, TJson value, int relay = -1) {
    std::string error;
    TJson file = *TJson::Parse(PlanFileText(SomePlan()), error);
    // The reference reaches into the parsed file, so that Set changes what Text() writes; on a
    // copy of the relay's object the change would be lost. The relay index counts from 0, so 1 is
    // the relay the messages call PS2. A key the object lacks is added, which is how the misspelt
    // "Cylce" gets into a file.
    TJson& object = relay >= 0 ? file.Find("Relays")->Items()[static_cast<size_t>(relay)] : file;
    object.Set(key, std::move(value));
    return file.Text();
}

TEST(PlanFile, APlanReadsBackAsItWasWritten) {
    const TTestPlan written = SomePlan();
    const std::string text = PlanFileText(written);
    EXPECT_NE(text.find("\"Cycle\": \"0:00:30\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Version\": 1"), std::string::npos) << text;
    TTestPlan read = SettledPlan();
    // The bench's limit is read from the receiving plan, so it has to be set before the read:
    // three listed relays fit under 8, but with a limit of 2 the count would be adjusted.
    read.PSMAX = 8;
    const TPlanFileRead result = ReadPlanFile(text, read);
    EXPECT_EQ(result.Rejected, "");
    EXPECT_TRUE(result.Adjusted.empty());
    EXPECT_TRUE(SamePlan(read, written));
    EXPECT_EQ(PlanFault(read), "");
    // Index 3 is the fourth relay, the first one past the three that the file lists.
    EXPECT_EQ(read.Plan[3].On, TTestPlan().Plan[3].On) << "relays not in use keep their times";
}

// Editors on Windows put a byte order mark before UTF-8 text: it is no part of the plan.
TEST(PlanFile, AByteOrderMarkBeforeTheTextIsSkipped) {
    const std::string text = PlanFileText(SomePlan());
    TTestPlan read = SettledPlan();
    read.PSMAX = 8;
    const TPlanFileRead result = ReadPlanFile("\xEF\xBB\xBF" + text, read);
    EXPECT_EQ(result.Rejected, "");
    EXPECT_TRUE(SamePlan(read, SomePlan()));
    // Searching backwards from position 0 can match only at the start, so this checks the
    // message's beginning and leaves the parser's own wording after it open.
    EXPECT_EQ(ReadPlanFile("\xEF\xBB\xBF\xEF\xBB\xBF" + text, read).Rejected.rfind("not JSON", 0),
              0u)
        << "one mark, not two";
}

TEST(PlanFile, ARefusedFileSaysWhatAndWhyAndLeavesThePlanAlone) {
    // Grouped by how far a read gets: text that is no JSON, a wrong header, wrong keys and types,
    // values out of range, and last, relays that do not nest. In that last group PS2 either closes
    // at second 0 together with PS1, or opens at 25 although PS1 opens at 20.
    const struct {
        std::string text;
        const char* rejected;
    } cases[] = {
        {"{", "not JSON: line 1, column 2: a member's name should be here"},
        {"[]", "not a plan file: no object"},
        {FileWith("Format", "Other"), "not a plan file: Format is not \"Quillon 6 plan\""},
        {FileWith("Version", 2), "Version 2: this program reads plan files of version 1"},
        {FileWith("Cylce", "0:00:30"), "\"Cylce\" is not a key of a plan file"},
        {FileWith("Cycle", 30), "Cycle is not a text as h:mm:ss"},
        {FileWith("LogEvery", 1.5), "LogEvery 1.5 is not a whole number"},
        {FileWith("Customer", TJson()), "Customer is not a text"},
        {FileWith("Relays", TJson::Object()), "Relays is not a list"},
        {FileWith("Relays", TJson::Array()), "Relays lists no relay"},
        {FileWith("Relays", TJson::Array().Add(1)), "Relays: PS1: not an object"},
        {FileWith("On", "2", 1), "Relays: PS2: On is not a whole number"},
        {FileWith("Volts", 1, 1), "Relays: PS2: \"Volts\" is not a key of a plan file"},
        {FileWith("TarV", 31, 1), "PS2 TarV \"31\": not a number from -30 to 30 (volts)"},
        {FileWith("TolV", 0, 1), "PS2 TolV \"0\": not a number from 0.01 to 30 (volts)"},
        {FileWith("Cycle", "half an hour"), "Cycle \"half an hour\": not a time as h:mm:ss"},
        {FileWith("Overall", "1:x:00"), "Overall \"1:x:00\": not a time as h:mm:ss"},
        {FileWith("On", 0, 1),
         "Relays: PS2 closes at second 0, not after PS1 closes at second 0: each relay closes "
         "after the one before"},
        {FileWith("Off", 25, 1),
         "Relays: PS2 opens at second 25, not before PS1 opens at second 20: each relay opens "
         "before the one before"},
    };
    for (const auto& c : cases) {
        TTestPlan plan = SettledPlan();
        plan.PSMAX = 8;
        // Kept to compare with after the read: a reader that stored some members before it met the
        // bad one would show up here.
        const TTestPlan before = plan;
        const TPlanFileRead result = ReadPlanFile(c.text, plan);
        EXPECT_EQ(result.Rejected, c.rejected) << c.text;
        EXPECT_TRUE(SamePlan(plan, before)) << c.rejected;
    }
}

// Values the window's fields would take, changed as leaving the field changes them.
TEST(PlanFile, AnAdjustedValueIsTakenAsTheWindowWouldAndTold) {
    // The corrections follow from the plan's other values. A cycle of 10 s becomes 21, one second
    // past PS1's opening at 20; an overall time of 5 s becomes the 30 of the cycle. A first relay
    // closing at second 3 moves the whole list by 3: 3..20 becomes 0..17 and 4..10 becomes 1..7.
    const struct {
        std::string text;
        const char* adjusted;
        std::function<bool(const TTestPlan&)> holds;
    } cases[] = {
        {FileWith("Cycle", "0:00:10"),
         "Cycle \"0:00:10\" taken as 0:00:21: a cycle lasts past PS1's opening at second 20",
         [](const TTestPlan& p) { return p.RepeatCycleSecs == 21; }},
        {FileWith("Cycle", "90"), "Cycle \"90\" taken as 0:01:30: a time as h:mm:ss",
         [](const TTestPlan& p) { return p.RepeatCycleSecs == 90; }},
        {FileWith("Overall", "0:00:05"),
         "Overall \"0:00:05\" taken as 0:00:30: the overall time is never shorter than the cycle",
         [](const TTestPlan& p) { return p.CountdownTotalSecs == 30; }},
        {FileWith("LogEvery", 500), "LogEvery \"500\" taken as 100: a row every 1 to 100 cycles",
         [](const TTestPlan& p) { return p.LogDivisor == 100; }},
        {FileWith("TarV", 4.996, 1), "PS2 TarV \"4.996\" taken as 5: volts to two decimals",
         [](const TTestPlan& p) { return p.Plan[1].TarV == 5.0; }},
        {FileWith("Customer", "A customer name too long"),
         "Customer \"A customer name too long\" taken as \"A customer name\": at most 15 "
         "characters",
         [](const TTestPlan& p) { return p.CustomerStr == "A customer name"; }},
        {FileWith("Off", 5, 2),
         "Relays moved by the plan's correction (the first relay closes at second 0, each "
         "relay's time closed fits the relays nested in it): PS3 on 5 off 5 to on 5 off 6",
         [](const TTestPlan& p) { return p.Plan[2].Off == 6; }},
        {FileWith(
             "Relays",
             TJson::Array()
                 .Add(TJson::Object().Set("On", 3).Set("Off", 20).Set("TarV", 5).Set("TolV", 0.1))
                 .Add(TJson::Object().Set("On", 4).Set("Off", 10).Set("TarV", 5).Set("TolV", 0.1))),
         "Relays moved by the plan's correction (the first relay closes at second 0, each "
         "relay's time closed fits the relays nested in it): PS1 on 3 off 20 to on 0 off 17, PS2 "
         "on 4 off 10 to on 1 off 7",
         [](const TTestPlan& p) { return p.PSCount == 2 && p.Plan[1].On == 1; }},
        {FileWith(
             "Relays",
             TJson::Array()
                 .Add(TJson::Object().Set("On", 0).Set("Off", 9).Set("TarV", 5).Set("TolV", 0.1))
                 .Add(TJson::Object().Set("On", 1).Set("Off", 8).Set("TarV", 5).Set("TolV", 0.1))
                 .Add(TJson::Object().Set("On", 2).Set("Off", 7).Set("TarV", 5).Set("TolV", 0.1))),
         "Relays (count) \"3\" taken as 2: this bench offers 1 to 2 relays (PSMAX in "
         "Quillon_6.ini)",
         [](const TTestPlan& p) { return p.PSCount == 2; }},
    };
    for (const auto& c : cases) {
        TTestPlan plan = SettledPlan();
        // The last case lists more relays than this bench offers.
        plan.PSMAX = &c == &cases[std::size(cases) - 1] ? 2 : 8;
        const TPlanFileRead result = ReadPlanFile(c.text, plan);
        EXPECT_EQ(result.Rejected, "") << c.adjusted;
        // Stops the test when the count is wrong, since Adjusted[0] below would not exist in an
        // empty list. One cause must also give exactly one message.
        ASSERT_EQ(result.Adjusted.size(), 1u) << c.adjusted;
        EXPECT_EQ(result.Adjusted[0], c.adjusted);
        EXPECT_TRUE(c.holds(plan)) << c.adjusted;
        // An adjusted plan has to pass the same check as one read without changes.
        EXPECT_EQ(PlanFault(plan), "") << c.adjusted;
    }
}

}  // namespace
}  // namespace quillon
