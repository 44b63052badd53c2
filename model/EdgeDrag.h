#pragma once

#include <cstdint>

#include "model/TestPlan.h"

namespace quillon {

// The two edges of a relay's closed span: the rise line at On, the fall line at Off.
enum TPlanEdge : uint8_t { peRise = 0, peFall = 1 };

// One step of an edge drag: moves the edge of relay to second secs, fits that relay's span by
// moving its other edge, then pushes the other relays in use along until every span is
// nested in the one above it again, and marks the settings dirty. The dragged relay is not
// pushed, and no bounds are set on the times: the plan may come out invalid. False, with
// nothing changed, when the edge is already at secs.
bool DragEdgeTo(TTestPlan& plan, int32_t relay, TPlanEdge edge, int32_t secs);

}  // namespace quillon
