#pragma once

#include <QLocale>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FormTimer.h"
#include "app/MainFormControls.h"
#include "app/WindowPlacement.h"
#include "hardware/DeviceLibrary.h"
#include "model/BenchState.h"
#include "model/Settings.h"
#include "model/TestPlan.h"
#include "platform/IniFile.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "platform/RegistryStore.h"
#include "platform/UserFeedback.h"
#include "run/CsvLog.h"
#include "run/CsvWriter.h"
#include "run/RunControl.h"
#include "run/RunRecord.h"
#include "run/RunRecorder.h"
#include "run/RunState.h"
#include "run/RunWindow.h"
#include "run/StatusLine.h"
#include "support/TintProgresses.h"
#include "ui/DiagramWidget.h"
#include "ui/TableFeed.h"

namespace quillon {

// What the window uses outside itself. The program entry builds the real ones; window
// tests build fakes.
struct TMainFormServices {
    TDeviceLibrary& Devices;
    // Why the chosen device library cannot be used; shown at start when not empty.
    std::string DevicesMessage;
    const TPerformanceCounter& Counter;
    const TLocalClock& Clock;
    TRegistryStore& Registry;
    TUserFeedback& Feedback;
    // The lines of the INI file of the working folder, where the logs are written too.
    std::vector<TIniEntry> IniEntries;
    std::string WorkingFolder;
    QLocale Locale = QLocale::system();
    TTimerFactory MakeTimer = MakeQtFormTimer;
    // Creates the files of the day's log and events; tests stand in slow or failing disks.
    TCsvFileOpener OpenCsvFile = CreateCsvFile;
};

// The one window: its controls, the state its handlers share and its three timers. It
// coordinates the rooms below; the diagram draws itself.
class TMainForm : public QWidget,
                  private TSettingsWindow,
                  private TRunWindow,
                  private TRunRecord,
                  private TDiagramSource,
                  private TEdgeDragHost {
  public:
    explicit TMainForm(TMainFormServices services);
    ~TMainForm() override;

    const TMainFormControls& Controls() const { return C; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    friend class TMainFormProbe;  // window tests arrange and read the state directly

    void FormCreate();
    void FillFields();
    void ConnectHandlers();

    // Re-judges the plan after any change: correction timer, save, Start and End.
    void CheckPlan();
    void CorrectDragTimeTimer();
    void RedetectButtonClick();
    void TareButtonClick();
    void ViewTrackChange();

    // The entry fields (MainFormFields.cpp): each keystroke judged, coloured and applied;
    // leaving a field rewrites it in its normal form.
    void ConnectFields();
    void RepeatEditChange();
    void RepeatEditExit();
    void TotalTimeEditChange();
    void TotalTimeEditExit();
    void LogTimeEditChange();
    void LogTimeEditExit();
    void CustomerEditChange();
    void RefNumEditChange();
    void RelaysUpButtonClick();
    void RelaysDnButtonClick();
    void RelaysEditKeyDown(int& key);
    void RelaysEditChange();
    void RelaysEditExit();
    void VEditChange(QObject* sender);
    void VEditExit(QObject* sender);

    void UpdateViewTrackMax();
    void UpdateViewLabel();
    // Hands the table new texts from the plan and the readings, when there are any.
    void RequestTableRepaint();
    // Runs a write of a single setting; a failure reaches the error box once the handler
    // that met it is done.
    void WriteSingleSetting(const std::function<void()>& write);
    // The writer of the log and the events file, made with the first row of either.
    TCsvWriter& CsvFiles();
    // Writes the log rows still queued, waiting a bounded time, and reports those that could
    // not be written.
    void CloseLog();
    void ReportLater(const std::string& message);
    void ShowUSBReport();
    // Places the panel, its report labels, the progress bar and the diagram for a client size.
    void LayOut(int clientWidth, int clientHeight);
    // Sizes and places the window on a screen from what the settings load stored.
    void PlaceOnScreen();

    // TSettingsWindow
    void SetRelaysText(const std::string& text) override;
    void SetClientWidth(int32_t width) override;
    void SetClientHeight(int32_t height) override;
    void SetLeft(int32_t left) override;
    void SetTop(int32_t top) override;

    // TRunWindow
    bool TestTimeEnabled() const override { return TestTime->Enabled(); }
    void SetTestTimeEnabled(bool enabled) override { TestTime->SetEnabled(enabled); }
    bool RecoverTimeEnabled() const override { return RecoverTime->Enabled(); }
    void SetRecoverTimeEnabled(bool enabled) override { RecoverTime->SetEnabled(enabled); }
    bool Dragging() const override { return Diagram->Dragging(); }
    const std::string& ProcessReport() const override;
    void SetProcessReport(const std::string& text) override;
    void SetUSBReport(const std::string& text) override;
    void SetCompletedText(const std::string& text) override;
    void SetGoButtonPauses(bool pauses) override;
    void SetPlanControlsEnabled(bool enabled) override;
    void SetResetResumeEnabled(bool enabled) override;
    void ShowDonePanel(bool shown) override;
    void ResetCursor() override;
    void SetProgressMax(int max) override;
    void SetProgressPosition(int position) override;
    void UpdateDoneTimes() override;
    void UpdateCountdown() override;
    void RequestDiagramRepaint() override;
    void WriteLogRow() override;
    void ShowLogReport() override;

    // TRunRecord: a row of the events file.
    void Record(const TRunEvent& event) override;

    // TDiagramSource
    const TTestPlan& DiagramPlan() const override { return Settings; }
    bool RunActive() const override { return TestTime->Enabled(); }
    float CycleSecs() const override { return static_cast<float>(Run.CycleSecs); }

    // TEdgeDragHost
    TTestPlan& DraggedPlan() override { return Settings; }
    void GrabTried() override { CorrectDragTime->SetEnabled(false); }
    void DragBegan() override;
    void DragEnded() override { CheckPlan(); }

    TMainFormServices Services_;
    TTestPlan Settings;
    TBenchState Bench;
    TRunState Run;
    float TickPeriod = 0;
    int64_t HalfSecondTicks = 0;
    TTableFeed TableFeed;
    QString DateTimeFormat;
    std::unique_ptr<TFormTimer> CorrectDragTime;
    std::unique_ptr<TFormTimer> TestTime;
    std::unique_ptr<TFormTimer> RecoverTime;
    TRunRecorder Recorder;
    TRunControl RunControl;
    TMainFormControls C;
    TTintProgress* ProgressBar = nullptr;
    TDiagramWidget* Diagram = nullptr;
    bool GoButtonPauses_ = false;
    // Rows of the log and the events file go to the disk on the writer's thread.
    std::unique_ptr<TCsvWriter> LogWriter;
    // What USBReportLabel says.
    TStatusLine USBReport_;
    // The window's size and place as the settings load found them, and as given from them.
    TStoredPlace StoredPlace_;
    TWindowPlacement Placed_;
};

}  // namespace quillon
