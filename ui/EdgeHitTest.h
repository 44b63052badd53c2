#pragma once

#include <cstdint>
#include <optional>

#include "model/EdgeDrag.h"
#include "model/TestPlan.h"

namespace quillon {

// A rise or fall line under the mouse: which relay's, which edge, and the mouse's x minus
// the line's x.
struct TEdgeHit {
    TPlanEdge Edge = peRise;
    int64_t Dx = 0;
    int32_t Relay = 0;

    bool operator==(const TEdgeHit&) const = default;
};

// The line of the first cycle under the point (x, y) of the diagram, within a quarter of its
// relay's closed width of it and inside that relay's band (from its high level to its low
// level). When both lines of a narrow span are within reach, the rise line wins. Repeated
// cycles, the gaps between bands and a diagram with no scale or no rows have nothing to grab.
std::optional<TEdgeHit> HitTestEdge(int32_t x, int32_t y, int32_t rowPitch, float pixelsPerSec,
                                    int32_t amplitude, const TTestPlan& plan);

}  // namespace quillon
