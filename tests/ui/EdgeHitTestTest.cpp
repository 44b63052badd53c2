#include "ui/EdgeHitTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "ui/TimingDiagram.h"

namespace quillon {

void PrintTo(const TEdgeHit& hit, std::ostream* out) {
    *out << (hit.Edge == peRise ? "rise" : "fall") << " of relay " << hit.Relay << ", Dx "
         << hit.Dx;
}

namespace {

// The start-up diagram: 785 x 200 pixels, six relays, 1800 s across. Row pitch 28, amplitude
// 9: relay 0's band is y 19..37, relay 1's 47..65. PS1 (0..16 s) has its rise line at x 0 and
// its fall line at x 7 with a reach of 2 pixels; PS2 (1..15 s) at x 0 and 7, reach 2 as well.
const TDiagramMetrics kStartUp = GetDiagramMetrics(785, 200, 6, 1800);

std::optional<TEdgeHit> At(int32_t x, int32_t y, const TTestPlan& plan,
                           const TDiagramMetrics& m = kStartUp) {
    return HitTestEdge(x, y, m.RowPitch, m.PixelsPerSec, m.Amplitude, plan);
}

TEST(HitTestEdge, StartUpDiagram) {
    struct TCase {
        int32_t X, Y;
        std::optional<TEdgeHit> Hit;
    };
    const TCase cases[] = {
        {5, 30, TEdgeHit{peFall, -2, 0}},
        {4, 30, std::nullopt},  // between the reaches, on the closed span
        {2, 30, TEdgeHit{peRise, 2, 0}},
        {0, 30, TEdgeHit{peRise, 0, 0}},
        {-2, 30, TEdgeHit{peRise, -2, 0}},  // the captured mouse left of the window
        {-3, 30, std::nullopt},
        {9, 30, TEdgeHit{peFall, 2, 0}},
        {10, 30, std::nullopt},
        {7, 19, TEdgeHit{peFall, 0, 0}},  // the band's edges: high level
        {7, 37, TEdgeHit{peFall, 0, 0}},  // and low level
        {7, 18, std::nullopt},            // above the first band
        {7, 38, std::nullopt},            // the gap between bands 0 and 1
        {7, 46, std::nullopt},
        {7, 47, TEdgeHit{peFall, 0, 1}},
        {1, 65, TEdgeHit{peRise, 1, 1}},
        {7, 66, std::nullopt},
        {5, 159, TEdgeHit{peFall, 0, 5}},  // PS6, 5..11 s: x 2 and 5, reach 1
        {6, 177, TEdgeHit{peFall, 1, 5}},
        {7, 159, std::nullopt},
        {7, 187, std::nullopt},   // where a seventh relay's band would be
        {393, 30, std::nullopt},  // PS1's rise line in the second cycle (900 s)
        {399, 30, std::nullopt},  // and its fall line (916 s)
        {785, 30, std::nullopt},  // the right edge
    };
    const TTestPlan plan;
    for (const TCase& c : cases) {
        EXPECT_EQ(At(c.X, c.Y, plan), c.Hit) << c.X << ", " << c.Y;
    }
}

TEST(HitTestEdge, SpansOfTheirOwn) {
    struct TCase {
        const char* What;
        int32_t On, Off;
        int32_t X;
        std::optional<TEdgeHit> Hit;
    };
    const TCase cases[] = {
        // 0..3 s: lines at x 0 and 1, each with a reach of 1: x 1 is within both.
        {"narrow span, both lines in reach: the rise line wins", 0, 3, 1, TEdgeHit{peRise, 1, 0}},
        {"narrow span, beyond the rise line's reach", 0, 3, 2, TEdgeHit{peFall, 1, 0}},
        {"a span of 0: only the line itself", 20, 20, 9, TEdgeHit{peRise, 0, 0}},
        {"a span of 0, a pixel off", 20, 20, 10, std::nullopt},
        {"a backward span: neither line", 100, 40, 44, std::nullopt},
        {"a backward span: not even on the line", 100, 40, 17, std::nullopt},
        // 100..400 s: x 44 and 174, reach ceil(32.7) = 33.
        {"a wide span reaches a quarter of its width", 100, 400, 77, TEdgeHit{peRise, 33, 0}},
        {"and no further", 100, 400, 78, std::nullopt},
        {"from the fall line's side", 100, 400, 141, TEdgeHit{peFall, -33, 0}},
        {"before second 0", -50, 20, -22, TEdgeHit{peRise, 0, 0}},
    };
    for (const TCase& c : cases) {
        TTestPlan plan;
        plan.Plan[0].On = c.On;
        plan.Plan[0].Off = c.Off;
        EXPECT_EQ(At(c.X, 30, plan), c.Hit) << c.What;
    }
}

TEST(HitTestEdge, NothingToGrabWithoutRowsOrScale) {
    const TTestPlan plan;
    // A diagram 5 pixels high for six relays: every row and level on the top edge.
    EXPECT_EQ(At(0, 0, plan, GetDiagramMetrics(785, 5, 6, 1800)), std::nullopt);
    // No positive span to scale by: every second would be at x 0.
    EXPECT_EQ(At(0, 30, plan, GetDiagramMetrics(785, 200, 6, 0)), std::nullopt);
}

TEST(HitTestEdge, OnlyTheRelaysInUse) {
    TTestPlan plan;
    plan.PSCount = 2;
    const TDiagramMetrics m = GetDiagramMetrics(785, 200, 2, 1800);  // pitch 66, amplitude 22
    const int32_t relay1Band = 2 * 66;
    EXPECT_EQ(At(7, relay1Band, plan, m), (TEdgeHit{peFall, 0, 1}));
    EXPECT_EQ(At(7, relay1Band + 66, plan, m), std::nullopt);
}

}  // namespace
}  // namespace quillon
