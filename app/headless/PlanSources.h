#pragma once

#include <optional>
#include <string>

#include "app/headless/CommandPlace.h"
#include "app/headless/StoredPlan.h"
#include "model/TestPlan.h"
#include "ui/PlanFields.h"

// Where the plan of a command of quillon-run comes from: the settings store, a plan file, the
// start's options. What was taken adjusted is told on standard error; a plan refused is told
// there too, with the code to exit with.

namespace quillon {

// Tells what the plan's settling adjusted; the code to exit with when it refused the plan.
std::optional<int> TellPlanNotes(const TPlanNotes& Notes);

// The stored plan, or the code to exit with when it fails the plan check.
std::optional<TStoredPlan> StoredPlan(TCommandPlace& Place, int& Code);

// A plan file's plan onto Plan; the code to exit with when it is refused.
std::optional<int> ReadPlanFileOnto(const std::string& File, TTestPlan& Plan);

}  // namespace quillon
