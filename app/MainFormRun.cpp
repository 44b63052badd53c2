// The window's side of a run: the controls and displays run control changes, the log and
// the events file.
#include <chrono>

#include "app/MainForm.h"
#include "run/EventLog.h"
#include "ui/RunStatus.h"

namespace quillon {

namespace {

// The writer's files.
constexpr size_t kLogFileIndex = 0;
// These indexes repeat the order in which CsvFiles pushes the files. Posting and report handling
// both pick a file by them, so a change of order there must be made here too.
constexpr size_t kEventsFileIndex = 1;

// How long closing the window waits for queued rows to reach the disk.
constexpr std::chrono::milliseconds kLogCloseWait{3000};

}  // namespace

const std::string& TMainForm::ProcessReport() const {
    return C.ProcessReportLabel->Caption();
}

void TMainForm::SetProcessReport(const std::string& text) {
    C.ProcessReportLabel->SetCaption(text);
}

// Stores the text first and then redraws from the stored report, which also holds what
// ShowLogReport puts in about the log and events files.
void TMainForm::SetUSBReport(const std::string& text) {
    USBReport_.Set(text);
    ShowUSBReport();
}

void TMainForm::ShowUSBReport() {
    C.USBReportLabel->SetCaption(USBReport_.Shown(), USBReport_.Whole());
}

void TMainForm::SetCompletedText(const std::string& text) {
    C.CompletedLabel->SetCaption(text);
}

// The flag is kept beside the caption so that other code can tell which action the button stands
// for without reading its text.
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
    // Runs over the fixed kRelayCount slots, not the plan's current relay count, so the limit
    // fields of relays not in use change state too.
    for (int i = 0; i < kRelayCount; ++i) {
        C.VTarEdits[i]->setEnabled(enabled);
        C.VTolEdits[i]->setEnabled(enabled);
    }
}

void TMainForm::SetResetResumeEnabled(bool enabled) {
    C.ResetButton->setEnabled(enabled);
    C.ResumeButton->setEnabled(enabled);
}

// The times are blanked before the panel appears, so it does not open with those of an earlier
// run. Hiding leaves the texts as they are.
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

// Takes the current time and the seconds left in the cycle and overall, and has DoneTexts turn
// them into the two finishing times. The countdown is refreshed in the same step so that the three
// displays agree.
void TMainForm::UpdateDoneTimes() {
    const TDoneTexts texts =
        DoneTexts(Services_.Clock.Now(), Settings.RepeatCycleSecs, Run.CycleSecs,
                  Settings.CountdownTotalSecs, Run.OverallSecs, DateTimeFormat, Services_.Locale);
    UpdateCountdown();
    C.DoneCycleLabel->SetFittingText(texts.Cycle);
    C.DoneAllLabel->SetFittingText(texts.Overall);
}

// Makes the writer on first use, so it exists from the first posted row until CloseLog. A row
// posted after CloseLog would make a new writer.
TCsvWriter& TMainForm::CsvFiles() {
    if (!LogWriter) {
        std::vector<std::unique_ptr<TDailyCsvFile>> files;
        files.push_back(MakeCsvLogFile(Services_.WorkingFolder, Services_.OpenCsvFile));
        files.push_back(MakeEventsFile(Services_.WorkingFolder, Services_.OpenCsvFile));
        // From the writer's thread: the report is shown by the window's own thread.
        LogWriter = std::make_unique<TCsvWriter>(std::move(files), [this] {
            QMetaObject::invokeMethod(
                this, [this] { ShowLogReport(); }, Qt::QueuedConnection);
        });
    }
    return *LogWriter;
}

// Gathers the settings, readings and relay state into a row and formats it here, on the calling
// thread. The writer is handed a finished line, so it need not read the window's fields.
void TMainForm::WriteLogRow() {
    TLogRow row;
    row.Time = Services_.Clock.Now();
    row.CustomerStr = Settings.CustomerStr;
    row.RefNumStr = Settings.RefNumStr;
    row.PSCount = Settings.PSCount;
    for (int i = 0; i < kRelayCount; ++i) {
        row.TarV[i] = Settings.Plan[i].TarV;
        row.Readings[i] = Run.Readings[i];
    }
    row.ReadingsMeasured = Run.ReadingsMeasured;
    row.RelayOut = Bench.RelayOut;
    row.CountdownTotalSecs = Settings.CountdownTotalSecs;
    row.OverallLeftSecs = Run.OverallLeftSecs;
    const std::string date =
        LogDateText(Services_.Locale, row.Time.Year, row.Time.Month, row.Time.Day);
    CsvFiles().Post(kLogFileIndex, row.Time, LogRowLine(row, date));
}

// Runs from a queued call, which can arrive after CloseLog has dropped the writer, hence the first
// check. One call may take the reports of several notifications, so a later call can find the list
// empty.
void TMainForm::ShowLogReport() {
    if (!LogWriter) {
        return;
    }
    const std::vector<TCsvReport> reports = LogWriter->TakeReports();
    if (reports.empty()) {
        return;
    }
    for (const TCsvReport& report : reports) {
        // A report whose index is not the events file's is taken as the log's.
        const bool events = report.File == kEventsFileIndex;
        if (events) {
            USBReport_.SetEventsReport(report.Report.Text, report.Report.Detail);
        } else {
            USBReport_.Set(report.Report.Text, report.Report.Detail);
        }
        Recorder.FileReported(events ? rfEvents : rfLog, report.Written, report.Report.Detail);
    }
    // The label is redrawn once, after the whole batch has been stored.
    ShowUSBReport();
}

void TMainForm::Record(const TRunEvent& event) {
    const std::string date =
        LogDateText(Services_.Locale, event.Time.Year, event.Time.Month, event.Time.Day);
    CsvFiles().Post(kEventsFileIndex, event.Time, EventRowLine(event, date));
}

// Waits at most three seconds for the queued rows, then drops the writer before showing an error.
// The message box runs its own event loop, in which a queued ShowLogReport can still arrive; it
// then finds no writer and returns.
void TMainForm::CloseLog() {
    if (!LogWriter) {
        return;
    }
    const std::optional<std::string> unwritten = LogWriter->Close(kLogCloseWait);
    LogWriter.reset();
    // The status line goes with the window; the error box is the one place left where the
    // operator still learns that rows are missing from the log.
    if (unwritten) {
        Services_.Feedback.ShowError(*unwritten);
    }
}

}  // namespace quillon
