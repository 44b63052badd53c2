// The window's side of a run: the controls and displays run control changes, and the log.
#include <QDate>

#include "app/MainForm.h"
#include "ui/RunStatus.h"

namespace quillon {

const std::string& TMainForm::ProcessReport() const {
    return C.ProcessReportLabel->Caption();
}

void TMainForm::SetProcessReport(const std::string& text) {
    C.ProcessReportLabel->SetCaption(text);
}

void TMainForm::SetUSBReport(const std::string& text) {
    C.USBReportLabel->SetCaption(text);
}

void TMainForm::SetCompletedText(const std::string& text) {
    C.CompletedLabel->SetCaption(text);
}

void TMainForm::SetGoButtonPauses(bool pauses) {
    GoButtonPauses_ = pauses;
    C.GoButton->setText(pauses ? QStringLiteral("Pause") : QStringLiteral("Start"));
}

void TMainForm::SetPlanControlsEnabled(bool enabled) {
    for (QWidget* w :
         {static_cast<QWidget*>(C.RedetectButton), static_cast<QWidget*>(C.RepeatEdit),
          static_cast<QWidget*>(C.TotalTimeEdit), static_cast<QWidget*>(C.RelaysEdit),
          static_cast<QWidget*>(C.RelaysUpButton), static_cast<QWidget*>(C.RelaysDnButton)}) {
        w->setEnabled(enabled);
    }
    for (int i = 0; i < kRelayCount; ++i) {
        C.VTarEdits[i]->setEnabled(enabled);
        C.VTolEdits[i]->setEnabled(enabled);
    }
}

void TMainForm::SetResetResumeEnabled(bool enabled) {
    C.ResetButton->setEnabled(enabled);
    C.ResumeButton->setEnabled(enabled);
}

void TMainForm::ShowDonePanel(bool shown) {
    if (shown) {
        C.DoneCycleLabel->SetCaption("");
        C.DoneAllLabel->SetCaption("");
    }
    C.DonePanel->setVisible(shown);
}

void TMainForm::ResetCursor() {
    // The diagram, which covers the window above the panel, is what sets a cursor.
    Diagram->SetDefaultCursor();
}

void TMainForm::SetProgressMax(int max) {
    ProgressBar->SetMax(max);
}

void TMainForm::SetProgressPosition(int position) {
    ProgressBar->SetPosition(position);
}

void TMainForm::UpdateCountdown() {
    C.CountdownLabel->setText(CountdownText(Run.OverallLeftSecs));
}

void TMainForm::UpdateDoneTimes() {
    const TDoneTexts texts =
        DoneTexts(Services_.Clock.Now(), Settings.RepeatCycleSecs, Run.CycleSecs,
                  Settings.CountdownTotalSecs, Run.OverallSecs, DateTimeFormat, Services_.Locale);
    UpdateCountdown();
    C.DoneCycleLabel->setText(texts.Cycle);
    C.DoneAllLabel->setText(texts.Overall);
}

void TMainForm::WriteLogRow() {
    if (!LogFile) {
        const QLocale locale = Services_.Locale;
        LogFile = std::make_unique<TCsvLog>(
            Services_.WorkingFolder, [locale](int32_t year, int32_t month, int32_t day) {
                return locale.toString(QDate(year, month, day), QLocale::ShortFormat).toStdString();
            });
    }
    TLogRow row;
    row.Time = Services_.Clock.Now();
    row.CustomerStr = Settings.CustomerStr;
    row.RefNumStr = Settings.RefNumStr;
    row.PSCount = Settings.PSCount;
    for (int i = 0; i < kRelayCount; ++i) {
        row.TarV[i] = Settings.Plan[i].TarV;
        row.Readings[i] = Run.Readings[i];
    }
    row.RelayOut = Bench.RelayOut;
    row.CountdownTotalSecs = Settings.CountdownTotalSecs;
    row.OverallLeftSecs = Run.OverallLeftSecs;
    if (const std::optional<std::string> error = LogFile->WriteLogRow(row)) {
        SetUSBReport(*error);
    }
}

}  // namespace quillon
