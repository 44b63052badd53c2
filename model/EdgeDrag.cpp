#include "model/EdgeDrag.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace quillon {

namespace {

// A neighbour one second further in or out, held at the 32-bit limits that only a
// hand-edited settings file comes near.
int32_t Beside(int32_t secs, int32_t by) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{secs} + by, INT32_MIN, INT32_MAX));
}

// One pass of pushes outward from the dragged relay: each relay above must close at least a
// second before and open at least a second after the one below it, and each relay below the
// other way round.
void PushPass(TTestPlan& plan, int32_t relay) {
    std::array<TPData, kRelayCount>& p = plan.Plan;
    for (int32_t k = relay - 1; k >= 0; --k) {
        if (p[k].On >= p[k + 1].On) {
            p[k].On = Beside(p[k + 1].On, -1);
            plan.FitOffToOn(k);
        }
        if (p[k].Off <= p[k + 1].Off) {
            p[k].Off = Beside(p[k + 1].Off, 1);
            plan.FitOnToOff(k);
        }
    }
    for (int32_t k = relay + 1; k < std::min(plan.PSCount, kRelayCount); ++k) {
        if (p[k].On <= p[k - 1].On) {
            p[k].On = Beside(p[k - 1].On, 1);
            plan.FitOffToOn(k);
        }
        if (p[k].Off >= p[k - 1].Off) {
            p[k].Off = Beside(p[k - 1].Off, -1);
            plan.FitOnToOff(k);
        }
    }
}

using TEdges = std::array<std::pair<int32_t, int32_t>, kRelayCount>;

TEdges EdgesOf(const TTestPlan& plan) {
    TEdges edges;
    for (int32_t i = 0; i < kRelayCount; ++i) {
        edges[i] = {plan.Plan[i].On, plan.Plan[i].Off};
    }
    return edges;
}

}  // namespace

bool DragEdgeTo(TTestPlan& plan, int32_t relay, TPlanEdge edge, int32_t secs) {
    TPData& p = plan.Plan[relay];
    if ((edge == peRise ? p.On : p.Off) == secs) {
        return false;
    }
    if (edge == peRise) {
        p.On = secs;
        plan.FitOffToOn(relay);
    } else {
        p.Off = secs;
        plan.FitOnToOff(relay);
    }
    plan.SettingsDirty = true;
    // A pass can push a relay's edge and then pull it back while fitting its span; a pass
    // counts as changing the plan only when the plan it leaves differs from the one it found.
    TEdges before;
    do {
        before = EdgesOf(plan);
        PushPass(plan, relay);
    } while (EdgesOf(plan) != before);
    return true;
}

}  // namespace quillon
