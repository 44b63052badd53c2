#pragma once

#include <string>
#include <vector>

#include "app/headless/RunArguments.h"
#include "model/Settings.h"
#include "model/TestPlan.h"
#include "platform/IniFile.h"
#include "platform/RegistryStore.h"
#include "ui/PlanFields.h"

namespace quillon {

// The plan as the window would start with it, and the window's place, which a full save of the
// settings writes back as it found it.
struct TStoredPlan {
    TTestPlan Plan;
    TWindowPlace Place;
    // What the correction changed, and the rule the plan still breaks, as the window would
    // settle it.
    TPlanNotes Notes;
};

// The INI file's PSMAX, then the stored settings, settled as the window settles them at its
// start: the diagram's span taken as arrived and the correction run.
TStoredPlan LoadStoredPlan(const std::vector<TIniEntry>& Ini, TRegistryStore& Store);

// Start's settings onto Plan, each judged as its field in the window, in the order they depend
// on each other: the relays, then the cycle, the overall time, the log interval and the texts;
// then the plan check. Plan is left settled, its diagram's span arrived.
TPlanNotes ApplyStartOptions(const TRunRequest& Request, TTestPlan& Plan);

}  // namespace quillon
