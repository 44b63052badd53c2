/*
 * Moves the plan between the settings store and a plan file, both ways starting from the checked
 * stored plan. Export takes no lock, so it also works while another copy runs; import holds the
 * settings lock from before the load until it returns.
 */
#include "app/headless/PlanCommands.h"

#include "app/CopyLocks.h"
#include "app/headless/PlanSources.h"
#include "model/Settings.h"
#include "platform/Console.h"
#include "platform/DataFiles.h"
#include "ui/PlanFile.h"

namespace quillon {

int ExportPlan(TCommandPlace& Place, const std::string& File) {
    int Code = 0;
    const std::optional<TStoredPlan> Stored = StoredPlan(Place, Code);
    if (!Stored) {
        return Code;
    }
    const std::string Text = PlanFileText(Stored->Plan);
    if (File == "-") {
        return TellOnStandardOutput("quillon-run", Text) ? 0 : CannotWriteStandardOutput();
    }
    if (const std::string Error = ReplaceUserFile(File, Text); !Error.empty()) {
        return Fail(exBadInput, File + ": cannot be written: " + Error);
    }
    return 0;
}

int ImportPlan(TCommandPlace& Place, const std::string& File) {
    const TSingleInstanceLock Lock(Place.SettingsFolder, kSettingsLockName);
    if (const int Code = TakeSettingsLock(Place, Lock)) {
        return Code;
    }
    int Code = 0;
    std::optional<TStoredPlan> Stored = StoredPlan(Place, Code);
    if (!Stored) {
        return Code;
    }
    // The file is read onto the plan in memory, and a refusal returns before the save.
    if (const std::optional<int> Refused = ReadPlanFileOnto(File, Stored->Plan)) {
        return *Refused;
    }
    // The window's place loaded with the plan is handed back with it, because the save takes both.
    if (!SaveAllSettings(*Place.Registry, Stored->Plan, Stored->Place)) {
        return Fail(exBadInput, "the plan could not be stored in the settings");
    }
    return 0;
}

}  // namespace quillon
