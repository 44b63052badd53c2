#pragma once

#include <string>

namespace quillon {

// What a run shows: the window's controls and displays, or whatever else shows the session.
// Display only: the session keeps the texts it shows and never reads them back.
class TRunWindow {
  public:
    virtual void SetProcessReport(const std::string& text) = 0;
    // The status line: what it shows and, for its tooltip, all it has to say.
    virtual void SetUSBReport(const std::string& shown, const std::string& whole) = 0;
    virtual void SetCompletedText(const std::string& text) = 0;
    // What detection found, and whether there is an A/D board to tare.
    virtual void ShowDetection(const std::string& detectLabel, bool canTare) = 0;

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

    // The finish estimates and the countdown, from the session's clocks.
    virtual void UpdateDoneTimes() = 0;
    virtual void UpdateCountdown() = 0;
    virtual void RequestDiagramRepaint() = 0;

  protected:
    ~TRunWindow() = default;
};

}  // namespace quillon
