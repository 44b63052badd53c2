#include "ui/EdgeHitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/TimingDiagram.h"

namespace quillon {

std::optional<TEdgeHit> HitTestEdge(int32_t x, int32_t y, int32_t rowPitch, float pixelsPerSec,
                                    int32_t amplitude, const TTestPlan& plan) {
    const int32_t r0 = y - (rowPitch - amplitude);
    // Without a scale every second would sit on x = 0 and no drag could move one.
    if (r0 < 0 || rowPitch <= 0 || !(pixelsPerSec > 0.0f)) {
        return std::nullopt;
    }
    const int32_t relay = r0 / rowPitch;
    if (relay >= std::min(plan.PSCount, kRelayCount) || r0 - relay * rowPitch > 2 * amplitude) {
        return std::nullopt;
    }
    const TPData& p = plan.Plan[relay];
    // A span that runs backwards has a negative reach, and neither line can be grabbed.
    const double reach =
        std::ceil(0.25 * static_cast<double>(pixelsPerSec) * (static_cast<double>(p.Off) - p.On));
    const int64_t dxOn = x - SecsToX(p.On, pixelsPerSec);
    if (static_cast<double>(std::llabs(dxOn)) <= reach) {
        return TEdgeHit{peRise, dxOn, relay};
    }
    const int64_t dxOff = x - SecsToX(p.Off, pixelsPerSec);
    if (static_cast<double>(std::llabs(dxOff)) <= reach) {
        return TEdgeHit{peFall, dxOff, relay};
    }
    return std::nullopt;
}

}  // namespace quillon
