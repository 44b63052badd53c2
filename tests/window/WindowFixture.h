#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <memory>
#include <ostream>

#include "app/MainForm.h"
#include "tests/common/FakeDeviceLibrary.h"
#include "tests/common/FakeServices.h"
#include "tests/common/ManualTimers.h"
#include "tests/common/MemoryRegistryStore.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SessionProbe.h"

// Readable failure messages for Qt's strings, sizes and points.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << " x " << size.height();
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << '(' << point.x() << ", " << point.y() << ')';
}

namespace quillon {

// Reaches the window's state, its session's, and the routines that otherwise only its
// handlers reach, so a test can arrange a case and read what the handlers did.
class TMainFormProbe {
  public:
    explicit TMainFormProbe(TMainForm& form) : Form_(form) {}

    TBenchSession& Session() const { return Form_.Session_; }
    TTestPlan& Settings() const { return TBenchSessionProbe(Form_.Session_).Plan(); }
    TBenchState& Bench() const { return TBenchSessionProbe(Form_.Session_).Bench(); }
    TRunState& Run() const { return TBenchSessionProbe(Form_.Session_).Run(); }
    float TickPeriod() const { return TBenchSessionProbe(Form_.Session_).TickPeriod(); }
    int64_t HalfSecondTicks() const { return TBenchSessionProbe(Form_.Session_).HalfSecondTicks(); }
    TTintProgress& ProgressBar() const { return *Form_.ProgressBar_; }
    const TDiagramView& Diagram() const { return Form_.Diagram_->View(); }
    TDiagramWidget& DiagramWidget() const { return *Form_.Diagram_; }
    TTrendTool& Trend() const { return *Form_.TrendTool_; }
    void CheckPlan() const { Form_.CheckPlan(); }
    void GoButtonClick() const { Form_.GoButtonClick(); }
    void RedetectButtonClick() const { Form_.RedetectButtonClick(); }
    // Waits until the log's writer has handled every row posted so far; false after 10 s.
    bool WaitLogWritten() const { return Form_.Session_.WaitWritten(std::chrono::seconds(10)); }

  private:
    TMainForm& Form_;
};

constexpr uint32_t kRelayBoardIndex = 0;
constexpr uint32_t kADBoardIndex = 1;

// A real window on fakes: devices, counter, clock, settings store and feedback. Timers never
// fire by themselves; tests call their handlers.
class WindowTest : public testing::Test {
  protected:
    TFakeDeviceLibrary Devices;
    TFakeCounter Counter;
    TFakeClock Clock;
    TMemoryRegistryStore Registry;
    TFakeFeedback Feedback;
    TManualTimers Timers;
    // An empty working folder of the test's own, for the INI file and the logs.
    const testkit::TScratchFolder Scratch;
    const std::string Folder = Scratch.Path();
    const std::string JournalPath = Folder + "/run-journal.json";
    std::vector<TIniEntry> Ini;  // the INI file's lines
    QLocale Locale{QLocale::English, QLocale::UnitedStates};
    TCsvFileOpener OpenCsvFile = CreateCsvFile;  // how the log's files are created
    // The plan file the next Ctrl+S or Ctrl+O is given, as if chosen in the file dialog.
    std::string PlanFileChosen;
    std::unique_ptr<TMainForm> Form;

    // The window goes before the folder holding its files.
    ~WindowTest() override { Form.reset(); }

    // A relay board and an A/D board, all relays open.
    void AddBothBoards(uint32_t relayReadBack = 255) {
        Devices.AddDevice(kRelayBoardIndex, 0x8010, relayReadBack);
        Devices.AddDevice(kADBoardIndex, 0x8040);
    }

    TMainForm& MakeForm(TDeviceLibrary* devices = nullptr) {
        Form.reset();
        Form = std::make_unique<TMainForm>(
            TMainFormServices{devices != nullptr ? *devices : Devices, "", Counter, Clock, Registry,
                              Feedback, Ini, Folder, JournalPath, Locale, Timers.Factory(),
                              OpenCsvFile, [this](QWidget*, bool) { return PlanFileChosen; }});
        return *Form;
    }

    // Runs the correction timer until it stops, as the message loop would after start.
    void SettlePlan() {
        for (int i = 0; i < 100 && Timers.CorrectDragTime().Enabled(); ++i) {
            Timers.CorrectDragTime().Fire();
        }
    }

    const TMainFormControls& C() const { return Form->Controls(); }
    TMainFormProbe F() const { return TMainFormProbe(*Form); }
};

}  // namespace quillon
