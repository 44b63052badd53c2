#pragma once

#include <QString>
#include <memory>

#include "app/ToolWindowFrame.h"
#include "model/TrendData.h"
#include "platform/RegistryStore.h"
#include "platform/Timer.h"
#include "platform/UserFeedback.h"
#include "ui/TrendWindow.h"

class QWidget;

namespace quillon {

// Where the window's place is stored, beside the main window's values.
inline constexpr const char* kTrendWindowPlace = "Trend";

// The "Voltage trend" window of the main window: F7 in the window opens it. It shows the
// session's trend, drawn again a moment after the run changes it, opens log files and past
// runs' stores for it, and its place is kept in the settings store.
class TTrendTool {
  public:
    // window, run, registry and feedback must outlive the tool.
    TTrendTool(QWidget& window, const TTrendData& run, TRegistryStore& registry,
               TUserFeedback& feedback, const TTimerFactory& makeTimer);
    TTrendTool(const TTrendTool&) = delete;
    TTrendTool& operator=(const TTrendTool&) = delete;

    // Shows the window, made at the first call at its stored place, and brings it to the front.
    void Open() { Frame_.Open(); }
    // None until the first Open.
    TTrendWindow* Window() const { return static_cast<TTrendWindow*>(Frame_.Tool()); }

    // The run's trend changed: a shown window draws it again a moment later, so a run's ticks
    // cost a few redraws a second, not one each.
    void RunChanged();
    // Reads the file at Path as a log, or as a run's store when its name ends in ".sqlite", and
    // shows it; a file that is neither is told why.
    void OpenLog(const QString& Path);

  private:
    void OpenRun(const QString& Path);
    void RefreshTimeTimer();
    // The error box, once the event that met the error is done.
    void ReportLater(const std::string& Message);

    const TTrendData& Run_;
    TUserFeedback& Feedback_;
    std::unique_ptr<TTimer> RefreshTime_;
    // Last: gone first, with the window, before what its hooks use.
    TToolWindowFrame Frame_;
};

}  // namespace quillon
