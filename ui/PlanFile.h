#pragma once

// Plan files: the plan as a small JSON file with a format version, to keep, share and edit
// away from the bench, read back with the checks of the window's fields and the plan check.

#include <cstddef>
#include <string>
#include <vector>

#include "model/PlanFileJson.h"
#include "model/TestPlan.h"

namespace quillon {

// A plan file is a few hundred bytes; a longer file is no plan file and is not read on.
constexpr size_t kMostPlanFileBytes = size_t{1} << 20;

// The text of a plan file, PlanFileJson's.
std::string PlanFileText(const TTestPlan& Plan);

// What reading a plan file made of it: every adjustment, and why it was refused; Rejected is
// empty when the plan was taken.
struct TPlanFileRead {
    std::vector<std::string> Adjusted;
    std::string Rejected;
};

// Reads a plan file's Text onto Plan (its PSMAX is the bench's), each value judged as the
// window's field of it, then the plan settled and checked. Plan changes only when the file is
// taken.
TPlanFileRead ReadPlanFile(const std::string& Text, TTestPlan& Plan);

}  // namespace quillon
