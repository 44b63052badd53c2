#pragma once

#include <string>

#include "app/headless/CommandPlace.h"

// quillon-run plan export and plan import: the stored plan to a plan file and back.

namespace quillon {

// The stored plan as a plan file at File, or on standard output for "-"; the code to exit with.
int ExportPlan(TCommandPlace& Place, const std::string& File);

// The plan file at File stored as the plan, as the window would store it, while no other copy
// runs; the code to exit with.
int ImportPlan(TCommandPlace& Place, const std::string& File);

}  // namespace quillon
