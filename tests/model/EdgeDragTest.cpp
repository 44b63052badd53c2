/*
 * Drags one edge of a relay's closed span in a test plan and checks how the other edges give way.
 * The dragged edge lands where asked, its own span is fitted between a shortest and a longest
 * length, and neighbours are pushed until each relay in use lies a second inside the one before
 * it. The dragged plan may start before second 0 or be invalid, which the plan's separate
 * correction steps put right.
 */
#include "model/EdgeDrag.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/common/SettledPlan.h"

namespace quillon {
namespace {

using TSecs = std::vector<int32_t>;

TSecs Ons(const TTestPlan& plan, int32_t count) {
    TSecs secs;
    for (int32_t i = 0; i < count; ++i) {
        secs.push_back(plan.Plan[i].On);
    }
    return secs;
}

TSecs Offs(const TTestPlan& plan, int32_t count) {
    TSecs secs;
    for (int32_t i = 0; i < count; ++i) {
        secs.push_back(plan.Plan[i].Off);
    }
    return secs;
}

// From the default plan (relay i closed from second i to second 16 - i).
TEST(EdgeDrag, MovesTheEdgeFitsItsSpanAndPushesTheOthersNested) {
    // Expected times cover the first PSCount relays only. The loop below checks that the remaining
    // ones keep their defaults.
    struct TCase {
        const char* What;
        int32_t PSCount;
        int32_t Relay;
        TPlanEdge Edge;
        int32_t Secs;
        TSecs On, Off;  // of the relays in use
    };
    // The innermost relay needs at least 1 s and each relay outside it 2 s more, so relay 0 needs
    // 11 s with six relays and 15 s with eight. Rising at 9 therefore moves its fall from 16 to
    // 20. The longest span is 300 s: a fall at 400 pulls the rise to 100.
    const TCase cases[] = {
        {"relay 0's fall line inward pulls every fall line below one second inside",
         6,
         0,
         peFall,
         11,
         {0, 1, 2, 3, 4, 5},
         {11, 10, 9, 8, 7, 6}},
        {"relay 0's fall line outward leaves the relays below alone",
         6,
         0,
         peFall,
         40,
         {0, 1, 2, 3, 4, 5},
         {40, 15, 14, 13, 12, 11}},
        {"relay 0's rise line right: its span is fitted, the rise lines below pushed right",
         6,
         0,
         peRise,
         9,
         {9, 10, 11, 12, 13, 14},
         {20, 19, 18, 17, 16, 15}},
        {"the last relay's rise line left pushes every rise line above it, past second 0",
         6,
         5,
         peRise,
         0,
         {-5, -4, -3, -2, -1, 0},
         {16, 15, 14, 13, 12, 11}},
        {"a middle relay's fall line outward pushes the fall lines above it",
         6,
         2,
         peFall,
         30,
         {0, 1, 2, 3, 4, 5},
         {32, 31, 30, 13, 12, 11}},
        {"past the longest span the rise line follows, and the relays below with it",
         6,
         0,
         peFall,
         400,
         {100, 101, 102, 103, 104, 105},
         {400, 110, 109, 108, 107, 106}},
        {"eight relays, relay 0's rise line beyond its fall line: shortest spans, nested",
         8,
         0,
         peRise,
         20,
         {20, 21, 22, 23, 24, 25, 26, 27},
         {35, 34, 33, 32, 31, 30, 29, 28}},
        {"one relay in use: only its own span is fitted", 1, 0, peFall, -3, {-4}, {-3}},
    };
    for (const TCase& c : cases) {
        TTestPlan plan;
        plan.PSMAX = kRelayCount;
        plan.PSCount = c.PSCount;
        EXPECT_TRUE(DragEdgeTo(plan, c.Relay, c.Edge, c.Secs)) << c.What;
        EXPECT_EQ(Ons(plan, c.PSCount), c.On) << c.What;
        EXPECT_EQ(Offs(plan, c.PSCount), c.Off) << c.What;
        EXPECT_TRUE(plan.SettingsDirty) << c.What;
        for (int32_t i = c.PSCount; i < kRelayCount; ++i) {
            EXPECT_EQ(plan.Plan[i].On, i) << c.What << ": relay " << i << " is not in use";
            EXPECT_EQ(plan.Plan[i].Off, 16 - i) << c.What << ": relay " << i << " is not in use";
        }
    }
}

TEST(EdgeDrag, TheSameSecondChangesNothing) {
    TTestPlan plan;
    // Relay 0 already falls at 16 and relay 3 already rises at 3. Such a drag must return false
    // and leave the plan unmarked, or a mere click would count as an edit.
    EXPECT_FALSE(DragEdgeTo(plan, 0, peFall, 16));
    EXPECT_FALSE(DragEdgeTo(plan, 3, peRise, 3));
    EXPECT_FALSE(plan.SettingsDirty);
    EXPECT_EQ(Ons(plan, 6), (TSecs{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Offs(plan, 6), (TSecs{16, 15, 14, 13, 12, 11}));
}

TEST(EdgeDrag, ADraggedInvalidPlanComesBackValidWithTheCorrection) {
    TTestPlan plan = SettledPlan();
    ASSERT_TRUE(DragEdgeTo(plan, 0, peRise, 9));
    EXPECT_EQ(plan.PlanState(), psInvalid);
    // The bound makes a correction that never settles fail the check below instead of hanging the
    // test.
    for (int step = 0; step < 10 && plan.PlanState() != psValid; ++step) {
        plan.CorrectionStep();
    }
    EXPECT_EQ(plan.PlanState(), psValid);
    // The drag left relay 0 closed from 9 to 20. Correction moves the whole plan 9 s earlier, to 0
    // to 11, with the spans kept.
    EXPECT_EQ(Ons(plan, 6), (TSecs{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Offs(plan, 6), (TSecs{11, 10, 9, 8, 7, 6}));
}

// Relay 1's span is longer than a nested relay 1 can be (hand-edited): pushing relay 0 outside
// it makes relay 0's span too long, and fitting pulls its rise line back over relay 1's. Each
// pass then ends where the one before did, which must end the pushing.
TEST(EdgeDrag, PushesEndWhenAPassEndsWhereItStarted) {
    TTestPlan plan;
    plan.PSCount = 3;
    plan.Plan[0].On = 10;
    plan.Plan[0].Off = 20;
    plan.Plan[1].On = 10;
    plan.Plan[1].Off = 310;
    plan.Plan[2].On = 100;
    plan.Plan[2].Off = 200;
    ASSERT_TRUE(DragEdgeTo(plan, 2, peRise, 101));
    // To enclose relay 1's 10 to 310, relay 0 would need 9 to 311, which is 302 s. Fitting to 300
    // s moves its rise to 11, inside relay 1's again, and another pass would repeat that.
    EXPECT_EQ(Ons(plan, 3), (TSecs{11, 10, 101}));
    EXPECT_EQ(Offs(plan, 3), (TSecs{311, 310, 200}));
}

// Only a damaged settings file puts times there; they are held at the limits, not wrapped round.
TEST(EdgeDrag, TimesAtThe32BitLimitsAreHeldThere) {
    for (const int32_t far : {INT32_MAX, INT32_MIN}) {
        TTestPlan plan;
        plan.PSCount = 2;
        // The edge is chosen so that the other one would have to go past the limit: a rise at
        // INT32_MAX needs a later fall, a fall at INT32_MIN an earlier rise. Both therefore end on
        // the limit, with a span of zero.
        ASSERT_TRUE(DragEdgeTo(plan, 0, far > 0 ? peRise : peFall, far));
        EXPECT_EQ(plan.Plan[0].On, far);
        EXPECT_EQ(plan.Plan[0].Off, far);
        for (const int32_t secs : {plan.Plan[1].On, plan.Plan[1].Off}) {
            // Subtracts in 64 bits, since a time that had wrapped to the opposite limit would
            // overflow a 32-bit difference.
            EXPECT_LE(std::abs(int64_t{secs} - far), 16) << far;
        }
    }
}

}  // namespace
}  // namespace quillon
