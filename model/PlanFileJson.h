#pragma once

#include "model/TestPlan.h"
#include "support/JsonText.h"

namespace quillon {

// The plan file's format name and version; a reader refuses others rather than guess.
inline constexpr const char* kPlanFileFormat = "Quillon 6 plan";
inline constexpr int kPlanFileVersion = 1;

// The plan as a plan file holds it: the cycle, overall time and log interval, the customer and
// reference texts, and each relay in use with its On, Off, TarV and TolV. Times as h:mm:ss. A
// run report keeps its plan in the same form, so that the plan can be run again.
TJson PlanFileJson(const TTestPlan& Plan);

}  // namespace quillon
