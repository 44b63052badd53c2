#pragma once

#include <string>

#include "run/RunWindow.h"

namespace quillon {

// A run's view that shows nothing: for a session that is read rather than shown, as the program
// without a window reads it.
class TNoRunWindow final : public TRunWindow {
  public:
    void SetProcessReport(const std::string&) override {}
    void SetUSBReport(const std::string&, const std::string&) override {}
    void SetCompletedText(const std::string&) override {}
    void ShowDetection(const std::string&, bool) override {}
    void SetGoButtonPauses(bool) override {}
    void SetPlanControlsEnabled(bool) override {}
    void SetResetResumeEnabled(bool) override {}
    void ShowDonePanel(bool) override {}
    void ResetCursor() override {}
    void SetProgressMax(int) override {}
    void SetProgressPosition(int) override {}
    void UpdateDoneTimes() override {}
    void UpdateCountdown() override {}
    void RequestDiagramRepaint() override {}
};

}  // namespace quillon
