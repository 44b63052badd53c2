/*
 * Loads plans and reports on them, with one convention throughout: an empty optional<int> means
 * that the plan was taken, a value is the exit code after the reason was told. Adjustments are
 * only told and do not stop a command.
 */
#include "app/headless/PlanSources.h"

#include <iostream>

#include "platform/DataFiles.h"
#include "ui/PlanFile.h"

namespace quillon {

std::optional<int> TellPlanNotes(const TPlanNotes& Notes) {
    // The adjustments are told first, so they appear even when the plan is then refused.
    for (const std::string& Note : Notes.Adjusted) {
        std::cerr << "quillon-run: adjusted: " << Note << '\n';
    }
    if (!Notes.Rejected.empty()) {
        return Fail(exBadInput, Notes.Rejected);
    }
    return std::nullopt;
}

// Code is written only on a refusal; on success it keeps the caller's value.
std::optional<TStoredPlan> StoredPlan(TCommandPlace& Place, int& Code) {
    TStoredPlan Stored = LoadStoredPlan(Place.Ini, *Place.Registry);
    if (const std::optional<int> Refused = TellPlanNotes(Stored.Notes)) {
        Code = *Refused;
        return std::nullopt;
    }
    return Stored;
}

std::optional<int> ReadPlanFileOnto(const std::string& File, TTestPlan& Plan) {
    // The size limit is handed to the read itself, before any parsing.
    const TUserFileRead Text = ReadUserFile(File, kMostPlanFileBytes);
    if (!Text.Error.empty()) {
        return Fail(exBadInput, File + ": cannot be read: " + Text.Error);
    }
    const TPlanFileRead Read = ReadPlanFile(Text.Contents, Plan);
    for (const std::string& Note : Read.Adjusted) {
        std::cerr << "quillon-run: " << File << ": adjusted: " << Note << '\n';
    }
    if (!Read.Rejected.empty()) {
        return Fail(exBadInput, File + ": " + Read.Rejected);
    }
    return std::nullopt;
}

}  // namespace quillon
