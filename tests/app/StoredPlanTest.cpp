/*
 * Checks how a plan is put together before a run without the window: LoadStoredPlan reads and
 * settles the stored one, and ApplyStartOptions lays the start options over it. Both report
 * through the same notes. Adjusted lists the values that were changed and taken, and Rejected
 * holds the reason a start is refused, empty when there is none.
 */
#include "app/headless/StoredPlan.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/common/MemoryRegistryStore.h"
#include "tests/common/SettledPlan.h"

namespace quillon {
namespace {

// Start's options are judged as the window's fields judge them, in the order the fields
// depend on each other, against the stored plan (six relays, a 15 minute cycle, one hour).
TEST(StartOptions, EachOptionIsJudgedAsItsFieldAndTold) {
    // Each case names the request fields it fills by member pointer, then the notes expected word
    // for word and in order. The order of judging shows in the values: a cycle of 20 s is settled
    // first, so an overall time of 10 s is raised to 20. A number too large is refused rather than
    // cut: 0x80000000 is 2147483648, one more than a signed 32-bit integer holds.
    const struct {
        std::vector<std::pair<std::optional<std::string> TRunRequest::*, std::string>> given;
        std::vector<std::string> adjusted;
        std::string rejected;
        std::function<bool(const TTestPlan&)> holds;
    } cases[] = {
        {{{&TRunRequest::Cycle, "0:00:20"}, {&TRunRequest::Overall, "0:00:10"}},
         {"--overall \"0:00:10\" taken as 0:00:20: the overall time is never shorter than the "
          "cycle"},
         "",
         [](const TTestPlan& p) { return p.RepeatCycleSecs == 20 && p.CountdownTotalSecs == 20; }},
        {{{&TRunRequest::Cycle, "2:00:00"}},
         {"--cycle \"2:00:00\": the overall time raised to the cycle, 2:00:00"},
         "",
         [](const TTestPlan& p) { return p.CountdownTotalSecs == 7200; }},
        {{{&TRunRequest::Relays, "9"}, {&TRunRequest::Cycle, "0:00:05"}},
         {"--relays \"9\" taken as 6: this bench offers 1 to 6 relays (PSMAX in Quillon_6.ini)",
          "--cycle \"0:00:05\" taken as 0:00:17: a cycle lasts past PS1's opening at second 16"},
         "",
         [](const TTestPlan& p) { return p.PSCount == 6 && p.RepeatCycleSecs == 17; }},
        {{{&TRunRequest::LogEvery, "0"}, {&TRunRequest::Reference, "0123456789ABCDEFG"}},
         {"--log-every \"0\" taken as 1: a row every 1 to 100 cycles",
          "--reference \"0123456789ABCDEFG\" taken as \"0123456789ABCDE\": at most 15 "
          "characters"},
         "",
         [](const TTestPlan& p) { return p.LogDivisor == 1 && p.RefNumStr == "0123456789ABCDE"; }},
        {{{&TRunRequest::Relays, "two"}},
         {},
         "--relays \"two\": not a whole number of relays",
         nullptr},
        {{{&TRunRequest::LogEvery, "1.5"}},
         {},
         "--log-every \"1.5\": not a whole number of cycles",
         nullptr},
        {{{&TRunRequest::Overall, "-"}}, {}, "--overall \"-\": not a time as h:mm:ss", nullptr},
        // The window takes a sign, a hexadecimal number or a time not as h:mm:ss, and rewrites
        // it when the field is left: told as taken.
        {{{&TRunRequest::Cycle, "-0:00:32"}, {&TRunRequest::Overall, "0x1c20"}},
         {"--cycle \"-0:00:32\" taken as 0:00:32: a time as h:mm:ss",
          "--overall \"0x1c20\" taken as 2:00:00: a time as h:mm:ss"},
         "",
         [](const TTestPlan& p) {
             // The sign of -0:00:32 is dropped, and 0x1c20 is 7200, taken as seconds, which makes
             // 2:00:00.
             return p.RepeatCycleSecs == 32 && p.CountdownTotalSecs == 7200;
         }},
        {{{&TRunRequest::Cycle, "0x20"}, {&TRunRequest::Overall, "30:00"}},
         {"--cycle \"0x20\" taken as 0:00:32: a time as h:mm:ss",
          "--overall \"30:00\" taken as 0:30:00: a time as h:mm:ss"},
         "",
         [](const TTestPlan& p) {
             // 0x20 is 32 seconds, while 30:00 is read as minutes and seconds, 30 * 60 = 1800.
             return p.RepeatCycleSecs == 32 && p.CountdownTotalSecs == 1800;
         }},
        {{{&TRunRequest::Relays, "+2"}, {&TRunRequest::LogEvery, "0x10"}},
         {"--relays \"+2\" taken as 2: a whole number in plain decimal",
          "--log-every \"0x10\" taken as 16: a whole number in plain decimal"},
         "",
         [](const TTestPlan& p) { return p.PSCount == 2 && p.LogDivisor == 16; }},
        {{{&TRunRequest::Cycle, "0x80000000"}},
         {},
         "--cycle \"0x80000000\": not a time as h:mm:ss",
         nullptr},
    };
    for (const auto& c : cases) {
        // Every case starts from a fresh plan, because the options are written into it and would
        // otherwise carry over to the next case.
        TTestPlan plan = SettledPlan();
        TRunRequest request;
        for (const auto& [field, text] : c.given) {
            // Fields a case does not name stay without a value, which stands for an option not
            // given.
            request.*field = text;
        }
        const TPlanNotes notes = ApplyStartOptions(request, plan);
        EXPECT_EQ(notes.Adjusted, c.adjusted);
        EXPECT_EQ(notes.Rejected, c.rejected);
        // Cases that are rejected have no check here, so their plan is not looked at. An adjusted
        // plan must also pass the plan check, not merely hold the expected numbers.
        if (c.holds) {
            EXPECT_TRUE(c.holds(plan)) << c.given.front().second;
            EXPECT_EQ(plan.PlanState(), psValid) << c.given.front().second;
        }
    }
}

// A damaged store is settled as the window settles it at start, and what still breaks the
// plan check stops a start.
TEST(StartOptions, TheStoredPlanIsSettledAsTheWindowSettlesIt) {
    TMemoryRegistryStore store;
    store.KeyExists = true;
    store.PutInteger("PSCount", 2);
    store.PutInteger("PS1.On", 4);
    store.PutInteger("PS1.Off", 20);
    store.PutInteger("PS2.On", 5);
    // The ini entry sets the number of relays on offer to 4, and the two stored relays fit within
    // it.
    const TStoredPlan stored = LoadStoredPlan({{"GENERAL", "PSMAX", "4"}}, store);
    EXPECT_EQ(stored.Plan.PSMAX, 4);
    EXPECT_EQ(stored.Plan.PSCount, 2);
    EXPECT_EQ(stored.Notes.Rejected, "");
    // The one adjustment is PS1's closing time, settled from 4 to 0. PS2 at 5 still closes after
    // it, so the plan is valid.
    ASSERT_EQ(stored.Notes.Adjusted.size(), 1u);
    EXPECT_EQ(stored.Plan.Plan[0].On, 0);
    EXPECT_EQ(stored.Plan.PlanState(), psValid);

    // Now PS2's 4 is settled to 0 as well, the same second as PS1. Settling does not move relays
    // apart, so the plan is refused with the reason.
    store.PutInteger("PS2.On", 4);
    EXPECT_EQ(LoadStoredPlan({}, store).Notes.Rejected,
              "The stored plan's relays: PS2 closes at second 0, not after PS1 closes at second "
              "0: each relay closes after the one before");
}

}  // namespace
}  // namespace quillon
