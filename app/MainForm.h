#pragma once

#include <QLocale>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/BenchState.h"
#include "app/FormTimer.h"
#include "app/MainFormControls.h"
#include "app/Settings.h"
#include "app/TestPlan.h"
#include "hardware/DeviceLibrary.h"
#include "platform/IniFile.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "platform/RegistryStore.h"
#include "platform/UserFeedback.h"
#include "run/CsvLog.h"
#include "run/RunControl.h"
#include "run/RunState.h"
#include "run/RunWindow.h"
#include "support/TintProgresses.h"
#include "ui/DiagramView.h"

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
    // False in window tests: timers then only keep their enabled state and never fire.
    bool TimersRun = true;
};

// The one window: its controls, the state the handlers share, the three timers.
class TMainForm : public QWidget, private TSettingsWindow, private TRunWindow {
  public:
    explicit TMainForm(TMainFormServices services);
    ~TMainForm() override;

    const TMainFormControls& Controls() const { return C; }
    TTintProgress& ProgressBar() { return *ProgressBar_; }

    // Re-judges the plan after any change: correction timer, save, Start and End.
    void CheckPlan();
    void CorrectDragTimeTimer();
    void RequestDiagramRepaint() override;
    void RedetectButtonClick();
    void TareButtonClick();
    void ViewTrackChange();
    void UpdateViewTrackMax();
    void UpdateViewLabel();
    void UpdateDoneTimes() override;
    void UpdateCountdown() override;

    TTestPlan Settings;
    TBenchState Bench;
    TRunState Run;
    float TickPeriod = 0;
    int64_t HalfSecondTicks = 0;
    QString DateTimeFormat;
    TDiagramView Diagram;
    // True while an edge of the diagram is dragged; Start is refused meanwhile.
    bool EdgeDragging = false;

    TFormTimer CorrectDragTime;
    TFormTimer TestTime;
    TFormTimer RecoverTime;
    TRunControl RunControl;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void FormCreate();
    void FillFields();
    void ConnectHandlers();
    // Shows an error in the error box once the handler or start step that met it is done.
    void ReportLater(const std::string& message);
    int DiagramBottom() const;
    // Places the panel, its report labels and the progress bar for a client size.
    void LayOut(int clientWidth, int clientHeight);

    // TSettingsWindow
    void SetRelaysText(const std::string& text) override;
    void SetClientWidth(int32_t width) override;
    void SetClientHeight(int32_t height) override;
    void SetLeft(int32_t left) override;
    void SetTop(int32_t top) override;

    // TRunWindow
    bool TestTimeEnabled() const override { return TestTime.Enabled(); }
    void SetTestTimeEnabled(bool enabled) override { TestTime.SetEnabled(enabled); }
    bool RecoverTimeEnabled() const override { return RecoverTime.Enabled(); }
    void SetRecoverTimeEnabled(bool enabled) override { RecoverTime.SetEnabled(enabled); }
    bool Dragging() const override { return EdgeDragging; }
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
    void WriteLogRow() override;

    TMainFormServices Services_;
    TMainFormControls C;
    TTintProgress* ProgressBar_ = nullptr;
    bool GoButtonPauses_ = false;
    std::unique_ptr<TCsvLog> LogFile_;
};

}  // namespace quillon
