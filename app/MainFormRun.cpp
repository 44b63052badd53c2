// The window's side of a run: the controls and displays the session changes.
#include "app/MainForm.h"
#include "ui/RunStatus.h"

namespace quillon {

void TMainForm::SetProcessReport(const std::string& text) {
    C_.ProcessReportLabel->SetCaption(text);
}

void TMainForm::SetUSBReport(const std::string& shown, const std::string& whole) {
    C_.USBReportLabel->SetCaption(shown, whole);
}

void TMainForm::SetCompletedText(const std::string& text) {
    C_.CompletedLabel->SetCaption(text);
}

void TMainForm::ShowDetection(const std::string& detectLabel, bool canTare) {
    C_.DetectLabel->SetCaption(detectLabel);
    C_.TareButton->setEnabled(canTare);
}

void TMainForm::SetGoButtonPauses(bool pauses) {
    GoButtonPauses_ = pauses;
    C_.GoButton->setText(pauses ? QStringLiteral("Pause") : QStringLiteral("Start"));
}

void TMainForm::SetPlanControlsEnabled(bool enabled) {
    for (QWidget* w :
         {static_cast<QWidget*>(C_.RedetectButton), static_cast<QWidget*>(C_.RepeatEdit),
          static_cast<QWidget*>(C_.TotalTimeEdit), static_cast<QWidget*>(C_.RelaysEdit),
          static_cast<QWidget*>(C_.RelaysUpButton), static_cast<QWidget*>(C_.RelaysDnButton)}) {
        w->setEnabled(enabled);
    }
    for (int i = 0; i < kRelayCount; ++i) {
        C_.VTarEdits[i]->setEnabled(enabled);
        C_.VTolEdits[i]->setEnabled(enabled);
    }
}

void TMainForm::SetResetResumeEnabled(bool enabled) {
    C_.ResetButton->setEnabled(enabled);
    C_.ResumeButton->setEnabled(enabled);
}

void TMainForm::ShowDonePanel(bool shown) {
    if (shown) {
        C_.DoneCycleLabel->SetCaption("");
        C_.DoneAllLabel->SetCaption("");
    }
    C_.DonePanel->setVisible(shown);
}

void TMainForm::ResetCursor() {
    // The diagram, which covers the window above the panel, is what sets a cursor.
    Diagram_->SetDefaultCursor();
}

void TMainForm::SetProgressMax(int max) {
    ProgressBar_->SetMax(max);
}

void TMainForm::SetProgressPosition(int position) {
    ProgressBar_->SetPosition(position);
}

void TMainForm::UpdateCountdown() {
    C_.CountdownLabel->setText(CountdownText(Session_.Run().OverallLeftSecs));
}

void TMainForm::UpdateDoneTimes() {
    const TRunState& run = Session_.Run();
    const TDoneTexts texts =
        DoneTexts(Services_.Clock.Now(), Plan().RepeatCycleSecs, run.CycleSecs,
                  Plan().CountdownTotalSecs, run.OverallSecs, DateTimeFormat_, Services_.Locale);
    UpdateCountdown();
    C_.DoneCycleLabel->SetFittingText(texts.Cycle);
    C_.DoneAllLabel->SetFittingText(texts.Overall);
}

}  // namespace quillon
