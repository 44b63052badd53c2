#pragma once

#include <string>

namespace quillon {

// What run control and the cycle tick change in the window: its timers, controls and
// displays. The main window implements it.
class TRunWindow {
  public:
    virtual bool TestTimeEnabled() const = 0;
    virtual void SetTestTimeEnabled(bool enabled) = 0;
    virtual bool RecoverTimeEnabled() const = 0;
    virtual void SetRecoverTimeEnabled(bool enabled) = 0;
    virtual bool Dragging() const = 0;

    virtual const std::string& ProcessReport() const = 0;
    virtual void SetProcessReport(const std::string& text) = 0;
    virtual void SetUSBReport(const std::string& text) = 0;
    virtual void SetCompletedText(const std::string& text) = 0;

    // Start or Pause on the one run button.
    virtual void SetGoButtonPauses(bool pauses) = 0;
    // Redetect and the fields and buttons that change the plan.
    virtual void SetPlanControlsEnabled(bool enabled) = 0;
    virtual void SetResetResumeEnabled(bool enabled) = 0;
    // Shown with empty finish estimates at a run's start, hidden at its end.
    virtual void ShowDonePanel(bool shown) = 0;
    virtual void ResetCursor() = 0;
    virtual void SetProgressMax(int max) = 0;
    virtual void SetProgressPosition(int position) = 0;

    virtual void UpdateDoneTimes() = 0;
    virtual void UpdateCountdown() = 0;
    virtual void RequestDiagramRepaint() = 0;
    virtual void WriteLogRow() = 0;
    // Shows what the log's writer has reported since, if anything.
    virtual void ShowLogReport() = 0;

  protected:
    ~TRunWindow() = default;
};

}  // namespace quillon
