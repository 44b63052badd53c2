// The plan to a plan file and back, with the standard file dialogs: the same files quillon-run
// exports, imports and runs.
#include "app/MainForm.h"
#include "platform/DataFiles.h"
#include "ui/PlanFile.h"

namespace quillon {

void TMainForm::SavePlanFile() {
    const std::string File = Services_.ChoosePlanFile(this, true);
    if (File.empty()) {
        return;
    }
    if (const std::string Error = ReplaceUserFile(File, PlanFileText(Plan())); !Error.empty()) {
        Services_.Feedback.ShowError("The plan could not be saved to " + File + ": " + Error);
    }
}

void TMainForm::OpenPlanFile() {
    // The plan's fields are closed during a run, and so are its files.
    if (Session_.Running()) {
        Services_.Feedback.Beep();
        return;
    }
    const std::string File = Services_.ChoosePlanFile(this, false);
    if (File.empty()) {
        return;
    }
    const TUserFileRead Text = ReadUserFile(File, kMostPlanFileBytes);
    if (!Text.Error.empty()) {
        Services_.Feedback.ShowError("The plan file " + File + " could not be read: " + Text.Error);
        return;
    }
    TTestPlan Opened = Plan();
    const TPlanFileRead Read = ReadPlanFile(Text.Contents, Opened);
    if (!Read.Rejected.empty()) {
        Services_.Feedback.ShowError("The plan file " + File + " was not opened: " + Read.Rejected);
        return;
    }
    Plan() = Opened;
    Plan().SettingsDirty = true;
    FillFields();
    UpdateViewTrackMax();
    RequestDiagramRepaint();
    CheckPlan();
    if (!Read.Adjusted.empty()) {
        std::string Told = "The plan file " + File + " was opened with adjustments:";
        for (const std::string& Note : Read.Adjusted) {
            Told += "\n" + Note;
        }
        Services_.Feedback.ShowError(Told);
    }
}

}  // namespace quillon
