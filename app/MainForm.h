#pragma once

#include <QLocale>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlanFileDialog.h"
#include "app/QtTimer.h"
#include "app/TrendTool.h"
#include "app/WindowPlace.h"
#include "hardware/DeviceLibrary.h"
#include "model/ReportHeading.h"
#include "model/Settings.h"
#include "model/TestPlan.h"
#include "platform/IniFile.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "platform/RegistryStore.h"
#include "platform/Timer.h"
#include "platform/UserFeedback.h"
#include "run/BenchSession.h"
#include "run/RunWindow.h"
#include "run/files/DailyCsvFile.h"
#include "support/TintProgresses.h"
#include "ui/DiagramWidget.h"
#include "ui/MainFormControls.h"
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
    // Where the session keeps the journal of a run, to go on from after the program's end.
    std::string JournalPath;
    QLocale Locale = QLocale::system();
    TTimerFactory MakeTimer = MakeQtTimer;
    // Creates the files of the day's log and events; tests stand in slow or failing disks.
    TCsvFileOpener OpenCsvFile = CreateCsvFile;
    // Asks for a plan file to save to or open; empty when the operator cancels.
    TPlanFileChooser ChoosePlanFile = ChoosePlanFileWithDialog;
    // The lab, the unit and the device library each run's report names.
    TReportHeading ReportHeading{};
    // Hear the run's rows and events as they go to the files: the lab link, the alarms.
    std::vector<TRunWatch*> Watches{};
    // Told of a run found interrupted at the start, before the operator is asked about it.
    std::function<void(const TRunJournal&)> InterruptedRunFound{};
};

// The one window, a view of its bench session: it forwards the operator's input to the
// session and shows what the session reports. It owns the plan's editing (the fields, the
// drag and the correction that animates the diagram) and the settings' load and save.
class TMainForm : public QWidget,
                  private TSettingsWindow,
                  private TRunWindow,
                  private TDiagramSource,
                  private TEdgeDragHost {
  public:
    explicit TMainForm(TMainFormServices services);
    ~TMainForm() override;

    // The system ends the program, for reason: the session is closed at once (a run still on
    // is told as ended with the program, and what could not be written goes to standard
    // error, as no box may hold the system up), then the window.
    void EndProgram(const std::string& reason);

    const TMainFormControls& Controls() const { return C_; }
    // Opens the "Voltage trend" window, as F7 does.
    void OpenTrend() { TrendTool_->Open(); }
    // The bench session the window shows, for the links that tell of it and act on it as the
    // operator's buttons do.
    TBenchSession& Session() { return Session_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    friend class TMainFormProbe;  // window tests arrange and read the state directly
    friend struct TBenchRig;      // benchmarks wait for the run's files

    void FormCreate();
    void FillFields();
    // Offers to go on with a run the program's end interrupted, when its journal is there.
    void OfferInterruptedRun();
    void ConnectHandlers();

    // Re-judges the plan after any change: correction timer, save, Start and End.
    void CheckPlan();
    // The start sequence's one save, of what its handlers held back; none when the key holds
    // it already.
    void SaveHeldSettings();
    void CorrectDragTimeTimer();
    void GoButtonClick();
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

    // Ctrl+S and Ctrl+O (MainFormPlanFile.cpp): the plan to a plan file, and from one.
    void SavePlanFile();
    void OpenPlanFile();

    void UpdateViewTrackMax();
    void UpdateViewLabel();
    // Hands the table new texts from the plan and the readings, when there are any.
    void RequestTableRepaint();
    // Runs a write of a single setting; a failure reaches the error box once the handler
    // that met it is done.
    void WriteSingleSetting(const std::function<void()>& write);
    void ReportLater(const std::string& message);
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
    void SetProcessReport(const std::string& text) override;
    void SetUSBReport(const std::string& shown, const std::string& whole) override;
    void SetCompletedText(const std::string& text) override;
    void ShowDetection(const std::string& detectLabel, bool canTare) override;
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

    // TDiagramSource
    const TTestPlan& DiagramPlan() const override { return Session_.Plan(); }
    bool RunActive() const override { return Session_.Running(); }
    float CycleSecs() const override { return static_cast<float>(Session_.Run().CycleSecs); }

    // TEdgeDragHost
    TTestPlan& DraggedPlan() override { return Plan(); }
    void GrabTried() override { CorrectDragTime_->SetEnabled(false); }
    void DragBegan() override;
    void DragEnded() override { CheckPlan(); }

    // The plan the fields, the drag and the correction change: the session's.
    TTestPlan& Plan() { return Session_.EditPlan(); }

    TMainFormServices Services_;
    TBenchSession Session_;
    TTableFeed TableFeed_;
    QString DateTimeFormat_;
    std::unique_ptr<TTimer> CorrectDragTime_;
    TMainFormControls C_;
    TTintProgress* ProgressBar_ = nullptr;
    TDiagramWidget* Diagram_ = nullptr;
    bool GoButtonPauses_ = false;
    // While the start sequence fills the fields, the saves of their handlers wait for its end:
    // each would flush the whole settings file to the disk.
    bool SavesHeld_ = false;
    bool ViewCyclesDue_ = false;
    // The window's size and place as the settings load found them, and as given from them.
    TStoredWindowPlace StoredPlace_;
    TWindowPlace Placed_;
    // Goes before the session whose trend it shows.
    std::unique_ptr<TTrendTool> TrendTool_;
};

}  // namespace quillon
