#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "app/BenchState.h"
#include "app/FormTimer.h"
#include "app/MainFormControls.h"
#include "app/TestPlan.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "platform/UserFeedback.h"

namespace quillon {

// What the window uses outside itself. The program entry builds the real ones; window
// tests build fakes.
struct TMainFormServices {
    const TPerformanceCounter& Counter;
    const TLocalClock& Clock;
    TUserFeedback& Feedback;
    std::string WorkingFolder;
    // False in window tests: timers then only keep their enabled state and never fire.
    bool TimersRun = true;
};

// The one window: its controls, the state the handlers share, the three timers.
class TMainForm : public QWidget {
  public:
    explicit TMainForm(TMainFormServices services);
    ~TMainForm() override;

    const TMainFormControls& Controls() const { return C; }

    // Re-judges the plan after any change: correction timer, save, Start and End.
    void CheckPlan();
    void CorrectDragTimeTimer();
    void RequestDiagramRepaint();

    TTestPlan Settings;
    TBenchState Bench;
    float TickPeriod = 0;
    int64_t HalfSecondTicks = 0;
    bool DiagramDirty = false;

    TFormTimer CorrectDragTime;
    TFormTimer TestTime;
    TFormTimer RecoverTime;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FormCreate();
    void FillFields();

    TMainFormServices Services_;
    TMainFormControls C;
};

}  // namespace quillon
