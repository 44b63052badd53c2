#pragma once

#include "model/TestPlan.h"

namespace quillon {

// The default plan with the diagram's span arrived at its target, as the start leaves it.
inline TTestPlan SettledPlan() {
    TTestPlan plan;
    plan.ViewSpanSecs = plan.TargetSpanSecs();
    return plan;
}

}  // namespace quillon
