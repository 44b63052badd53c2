/*
 * Checks the rules that judge a test plan and the steps that mend it. PlanState gives the verdict,
 * CorrectionStep moves the plan a little closer to a valid one on each call, and the fitting and
 * relay-count methods adjust single spans at once. Spans nest: each relay in use switches on after
 * the one before it and off before it. Each test starts from a default or settled plan, breaks
 * something and follows the times, the view span and the dirty flag, with values at the 32-bit
 * limits to cover overflow.
 */
#include "model/TestPlan.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "tests/common/SettledPlan.h"

namespace quillon {
namespace {

// Runs correction steps until the plan's verdict is 0, collecting a value after each step.
template <typename Get>
std::vector<int32_t> StepsUntilSettled(TTestPlan& plan, Get get, int limit = 40) {
    std::vector<int32_t> seen;
    // The limit ends the loop for a plan that never becomes valid, so a test fails on its list
    // instead of hanging. The starting value is not in the list, and a plan that is already valid
    // gives an empty one.
    while (plan.PlanState() != psValid && limit-- > 0) {
        plan.CorrectionStep();
        seen.push_back(get(plan));
    }
    return seen;
}

TEST(TestPlan, DefaultsAreTheDesignedPlan) {
    TTestPlan plan;
    EXPECT_EQ(plan.PSMAX, 6);
    EXPECT_EQ(plan.PSCount, 6);
    EXPECT_EQ(plan.RepeatCycleSecs, 900);
    EXPECT_EQ(plan.CountdownTotalSecs, 3600);
    EXPECT_EQ(plan.ViewCycles, 2);
    EXPECT_EQ(plan.LogDivisor, 1);
    const TColor colors[] = {0xFFC000, 0xFF00FF, 0x00C0FF, 0xA0A0A0,
                             0x3030FF, 0x30C030, 0xFF3030, 0x80FFF0};
    for (int i = 0; i < kRelayCount; ++i) {
        const TPData& p = plan.Plan[i];
        EXPECT_EQ(p.Name, "PS" + std::to_string(i + 1));
        EXPECT_EQ(p.On, i);
        // On rises and Off falls by one second for each relay, so the spans nest: 0..16 for the
        // first, 5..11 for the sixth and 7..9 for the eighth.
        EXPECT_EQ(p.Off, 16 - i);
        EXPECT_EQ(p.Color, colors[i]);
        EXPECT_EQ(p.TarV, 5.0);
        EXPECT_EQ(p.TolV, 0.1);
    }
    EXPECT_EQ(plan.ViewSpanSecs, 0) << "no valid span until the start sets it";
    EXPECT_EQ(plan.PlanState(), psSettling);
    // The view span a plan aims at is the cycle length times ViewCycles, here 900 * 2 = 1800.
    // Until it gets there, the verdict is settling even if the relay times are in order.
    plan.ViewSpanSecs = 1800;
    EXPECT_EQ(plan.PlanState(), psValid);
}

TEST(TestPlan, DefaultPlanIsLeftAloneByTheCorrection) {
    TTestPlan plan = SettledPlan();
    const auto before = plan.Plan;
    plan.CorrectionStep();
    for (int i = 0; i < kRelayCount; ++i) {
        EXPECT_EQ(plan.Plan[i].On, before[i].On);
        EXPECT_EQ(plan.Plan[i].Off, before[i].Off);
    }
    // A step that changes nothing must not mark the settings as unsaved.
    EXPECT_FALSE(plan.SettingsDirty);
    EXPECT_EQ(plan.PlanState(), psValid);
}

TEST(TestPlan, VerdictRules) {
    struct Case {
        const char* what;
        void (*change)(TTestPlan&);
        // 0 is valid, 1 is settling and 2 is invalid.
        uint8_t verdict;
    };
    const Case cases[] = {
        {"first relay not at 0", [](TTestPlan& p) { p.Plan[0].On = 1; }, 2},
        {"Off at the cycle's end", [](TTestPlan& p) { p.Plan[0].Off = p.RepeatCycleSecs; }, 2},
        {"equal On values", [](TTestPlan& p) { p.Plan[2].On = p.Plan[1].On; }, 2},
        {"equal Off values", [](TTestPlan& p) { p.Plan[2].Off = p.Plan[1].Off; }, 2},
        {"span above 300", [](TTestPlan& p) { p.Plan[0].Off = 301; }, 2},
        {"last span zero", [](TTestPlan& p) { p.Plan[5].Off = p.Plan[5].On; }, 2},
        {"relay beyond the count ignored", [](TTestPlan& p) { p.Plan[6].On = 0; }, 0},
        {"view span still moving", [](TTestPlan& p) { p.ViewSpanSecs = 1000; }, 1},
        {"one relay: 300 limit not judged",
         [](TTestPlan& p) {
             p.PSCount = 1;
             p.Plan[0].Off = 500;
         },
         0},
        {"one relay: zero span", [](TTestPlan& p) { p.PSCount = 1, p.Plan[0].Off = 0; }, 2},
    };
    for (const Case& c : cases) {
        TTestPlan plan = SettledPlan();
        // The plan is valid before the change, so the verdict comes from the change alone. The Off
        // of 301 gives a span of 301, one above the limit, while a span of 1000 for the view only
        // means that it has not reached 1800 yet.
        c.change(plan);
        EXPECT_EQ(plan.PlanState(), c.verdict) << c.what;
    }
}

TEST(TestPlan, CorrectionShiftsWholePlanToStartAtZero) {
    // Each step halves the first relay's On and drops the fraction toward zero: 5 gives 2, 1, 0
    // and -7 gives -3, -1, 0. Rounding toward minus infinity would leave a negative start stuck at
    // -1.
    const std::pair<int32_t, std::vector<int32_t>> cases[] = {
        {5, {2, 1, 0}},
        {100, {50, 25, 12, 6, 3, 1, 0}},
        {-7, {-3, -1, 0}},
    };
    for (const auto& [start, expected] : cases) {
        TTestPlan plan = SettledPlan();
        for (int i = 0; i < plan.PSCount; ++i) {
            // Both edges of all relays in use move by the same amount, so the first On is the
            // thing to mend and the spans stay correct.
            plan.Plan[i].On += start;
            plan.Plan[i].Off += start;
        }
        EXPECT_EQ(StepsUntilSettled(plan, [](const TTestPlan& p) { return p.Plan[0].On; }),
                  expected)
            << start;
        for (int i = 0; i < plan.PSCount; ++i) {
            EXPECT_EQ(plan.Plan[i].On, i) << "spans and distances kept";
            EXPECT_EQ(plan.Plan[i].Off, 16 - i);
        }
        EXPECT_TRUE(plan.SettingsDirty);
    }
}

TEST(TestPlan, CorrectionZoomsViewSpanInHalvingSteps) {
    TTestPlan plan;
    plan.ViewSpanSecs = 1800;
    plan.ViewCycles = 1;
    EXPECT_EQ(StepsUntilSettled(plan, [](const TTestPlan& p) { return p.ViewSpanSecs; }),
              (std::vector<int32_t>{1350, 1125, 1012, 956, 928, 914, 907, 903, 901, 900}));
    plan.ViewCycles = 4;
    // Going up to 900 * 4 = 3600, the midpoint 3262.5 becomes 3263. Without rounding toward the
    // target, 3599 would never reach 3600.
    EXPECT_EQ(StepsUntilSettled(plan, [](const TTestPlan& p) { return p.ViewSpanSecs; }),
              (std::vector<int32_t>{2250, 2925, 3263, 3432, 3516, 3558, 3579, 3590, 3595, 3598,
                                    3599, 3600}));
    EXPECT_FALSE(plan.SettingsDirty) << "the view span is not a stored setting";
}

TEST(TestPlan, CorrectionPullsSpansIntoLimitsMovingOff) {
    TTestPlan plan;
    plan.PSCount = 8;
    plan.Plan[0].Off = 14;   // needs 15 with eight relays
    plan.Plan[3].Off = 400;  // beyond 300 - 2*3
    // Unlike the halving shifts, a span is brought to its limit in a single step. On stays and Off
    // moves, so relay 0 goes from 14 to 15 and relay 3 from 400 to 297.
    plan.CorrectionStep();
    EXPECT_EQ(plan.Plan[0].On, 0);
    EXPECT_EQ(plan.Plan[0].Off, 15);
    EXPECT_EQ(plan.Plan[3].On, 3);
    EXPECT_EQ(plan.Plan[3].Off, 3 + 294);
    EXPECT_TRUE(plan.SettingsDirty);
}

TEST(TestPlan, CorrectionLeavesOrderFaultsAlone) {
    TTestPlan plan = SettledPlan();
    plan.Plan[2].On = plan.Plan[1].On;
    // Far more steps than any halving here would need, to show that equal On times are not slowly
    // changed either. Such a plan stays invalid until the times are edited.
    for (int step = 0; step < 50; ++step) {
        plan.CorrectionStep();
    }
    EXPECT_EQ(plan.PlanState(), psInvalid);
    EXPECT_EQ(plan.Plan[2].On, 1);
}

// The window stops the correction timer on a step that changes nothing, so the step must
// tell a fault it mends from one beyond it.
TEST(TestPlan, CorrectionStepSaysWhetherItChangedAnything) {
    struct Case {
        const char* what;
        void (*spoil)(TTestPlan&);
        // The expected return value. It is not the verdict: a plan can be invalid while the step
        // has nothing it can change.
        bool changes;
    };
    const Case cases[] = {
        {"valid plan", [](TTestPlan&) {}, false},
        {"first relay late", [](TTestPlan& p) { p.Plan[0].On = 1; }, true},
        {"span too short", [](TTestPlan& p) { p.Plan[2].Off = p.Plan[2].On + 1; }, true},
        {"view span moving", [](TTestPlan& p) { p.ViewSpanSecs = 1799; }, true},
        {"two relays close at once", [](TTestPlan& p) { p.Plan[2].On = p.Plan[1].On; }, false},
        {"cycle of 0",
         [](TTestPlan& p) {
             // With a cycle of 0 the view span's target is 0 as well, so there is nothing to zoom,
             // and the Off times beyond the cycle are not something the step mends.
             p.RepeatCycleSecs = 0;
             p.ViewSpanSecs = 0;
         },
         false},
        {"span held at the 32-bit limit",
         [](TTestPlan& p) { p.Plan[1] = {INT32_MAX - 2, INT32_MAX, "PS2", 0, 5, 0.1}; }, false},
    };
    for (const Case& c : cases) {
        TTestPlan plan = SettledPlan();
        c.spoil(plan);
        const TTestPlan before = plan;
        EXPECT_EQ(plan.CorrectionStep(), c.changes) << c.what;
        // A false return is checked against the data too, so a step cannot change something and
        // deny it.
        if (!c.changes) {
            for (int i = 0; i < kRelayCount; ++i) {
                EXPECT_EQ(plan.Plan[i].On, before.Plan[i].On) << c.what;
                EXPECT_EQ(plan.Plan[i].Off, before.Plan[i].Off) << c.what;
            }
            EXPECT_EQ(plan.ViewSpanSecs, before.ViewSpanSecs) << c.what;
        }
    }
}

TEST(TestPlan, FittingKeepsOneEdgeAndUsesSpanLimits) {
    TTestPlan plan;
    plan.PSCount = 8;
    // The outermost of eight relays must leave one second at each end for each of the seven inside
    // it, plus one: 2 * 7 + 1 = 15. The maximum shrinks the same way, 300 - 2 * 7 = 286 for the
    // innermost.
    EXPECT_EQ(plan.MinSpan(0), 15);
    EXPECT_EQ(plan.MinSpan(7), 1);
    EXPECT_EQ(TTestPlan::MaxSpan(7), 286);

    struct Case {
        int32_t relay, on, off;
        bool moveOff;
        int32_t expectedOn, expectedOff;
    };
    // Relay 7 with Off at 400 shows both directions: keeping On gives 7 + 286 = 293, and keeping
    // Off gives 400 - 286 = 114. On may become negative, as in 10 - 15 = -5, which is left to the
    // correction's shift. Reversed times such as 5..2 count as too short.
    const Case cases[] = {
        {0, 0, 10, true, 0, 15},      {0, 0, 10, false, -5, 10}, {7, 7, 400, true, 7, 293},
        {7, 7, 400, false, 114, 400}, {7, 9, 9, true, 9, 10},    {3, 3, 10, true, 3, 12},
        {0, 5, 2, false, -13, 2},
    };
    for (const Case& c : cases) {
        TTestPlan p = plan;
        p.Plan[c.relay].On = c.on;
        p.Plan[c.relay].Off = c.off;
        if (c.moveOff) {
            p.FitOffToOn(c.relay);
        } else {
            p.FitOnToOff(c.relay);
        }
        EXPECT_EQ(p.Plan[c.relay].On, c.expectedOn) << c.relay << " " << c.on << ".." << c.off;
        EXPECT_EQ(p.Plan[c.relay].Off, c.expectedOff) << c.relay << " " << c.on << ".." << c.off;
        // Fitting only moves the times; marking the settings as changed is up to the caller.
        EXPECT_FALSE(p.SettingsDirty);
    }
}

TEST(TestPlan, RelaysComingIntoUseStartInsideTheSpanBeforeThem) {
    struct Case {
        const char* what;
        int32_t from, to;
        std::vector<std::pair<int32_t, int32_t>> before;  // On, Off of relays 0, 1, 2, ...
        std::vector<std::pair<int32_t, int32_t>> after;
    };
    // Remembered times stay if they lie inside the previous relay's span; otherwise On becomes the
    // previous On + 1 and Off the previous Off - 1. So 1..20 after 1..15 turns into 2..14, while
    // 5..9 stays. Going from one relay to four, each is judged against the neighbour as just
    // placed, not as remembered.
    const Case cases[] = {
        {"remembered times that do not fit",
         2,
         3,
         {{0, 16}, {1, 15}, {1, 20}},
         {{0, 16}, {1, 15}, {2, 14}}},
        {"remembered times that fit stay",
         2,
         3,
         {{0, 16}, {1, 15}, {5, 9}},
         {{0, 16}, {1, 15}, {5, 9}}},
        {"each placed inside the one placed before it",
         1,
         4,
         {{0, 30}, {0, 40}, {0, 50}, {0, 60}},
         {{0, 30}, {1, 29}, {2, 28}, {3, 27}}},
        {"a span can end up empty for the correction to lengthen",
         1,
         3,
         {{0, 2}, {0, 2}, {0, 2}},
         {{0, 2}, {1, 1}, {2, 0}}},
        {"fewer relays leave the records alone",
         4,
         2,
         {{0, 16}, {1, 15}, {9, 99}, {9, 99}},
         {{0, 16}, {1, 15}, {9, 99}, {9, 99}}},
    };
    for (const Case& c : cases) {
        TTestPlan plan;
        // All eight relays are offered, so PSMAX does not get in the way of the requested count.
        plan.PSMAX = kRelayCount;
        plan.PSCount = c.from;
        for (size_t i = 0; i < c.before.size(); ++i) {
            std::tie(plan.Plan[i].On, plan.Plan[i].Off) = c.before[i];
        }
        plan.ApplyRelayCount(c.to);
        EXPECT_EQ(plan.PSCount, c.to) << c.what;
        EXPECT_TRUE(plan.SettingsDirty) << c.what;
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(std::make_pair(plan.Plan[i].On, plan.Plan[i].Off), c.after[i])
                << c.what << ", relay " << i;
        }
    }
}

TEST(TestPlan, RelayComingIntoUseNextToADamagedOneStaysInRange) {
    TTestPlan plan;
    plan.PSCount = 1;
    // The new relay would need INT32_MAX + 1 and INT32_MIN - 1. Signed overflow is undefined in
    // C++, so both edges must stop at the limits instead.
    plan.Plan[0] = {INT32_MAX, INT32_MIN, "PS1", 0, 5, 0.1};
    plan.ApplyRelayCount(2);
    EXPECT_EQ(plan.Plan[1].On, INT32_MAX);
    EXPECT_EQ(plan.Plan[1].Off, INT32_MIN);
}

TEST(TestPlan, TimesFarApartFromADamagedFileStayWithinTheirRange) {
    TTestPlan plan;
    // This span is 2^32 - 1 seconds, which does not fit in 32 bits. Judging and correcting it must
    // not compute the difference in int32_t.
    plan.Plan[0] = {INT32_MIN, INT32_MAX, "PS1", 0, 5, 0.1};
    plan.Plan[3] = {INT32_MAX - 5, INT32_MIN + 5, "PS4", 0, 5, 0.1};
    EXPECT_EQ(plan.PlanState(), psInvalid);
    // Halving INT32_MIN down to 0 takes 32 steps, so 80 leaves ample room.
    for (int step = 0; step < 80; ++step) {
        plan.CorrectionStep();
    }
    EXPECT_EQ(plan.Plan[0].On, 0);
    EXPECT_LE(plan.Plan[0].Off - plan.Plan[0].On, 300);
    plan.FitOnToOff(3);
    // The subtraction is widened because relay 3's times may still be far from 0. The limit is 300
    // - 2 * 3 = 294.
    EXPECT_LE(int64_t{plan.Plan[3].Off} - plan.Plan[3].On, 294);
}

}  // namespace
}  // namespace quillon
