// One keystroke in the cycle field that changes the cycle, as the operator types it: the key
// event, the change handler, CheckPlan, the correction steps that bring the diagram's span
// to the new cycle, and the full save into the real settings file that ends them. The redraw
// itself is left out (no event loop runs); DiagramRedraw measures it.
#include <benchmark/benchmark.h>

#include <QTest>

#include "app/MainForm.h"
#include "hardware/NoDeviceLibrary.h"
#include "platform/linux/JsonRegistryStore.h"
#include "tests/common/FakeServices.h"
#include "tests/common/ManualTimers.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

void EntryKeystroke(benchmark::State& state) {
    const testkit::TScratchFolder scratch;
    const std::string& folder = scratch.Path();
    TNoDeviceLibrary devices;
    TFakeCounter counter;
    TFakeClock clock;
    TJsonRegistryStore registry(folder + "/Morlan/Quillon_6/1.0/settings.json");
    TFakeFeedback feedback;
    TManualTimers timers;
    {
        TMainForm form(TMainFormServices{devices,
                                         "",
                                         counter,
                                         clock,
                                         registry,
                                         feedback,
                                         {},
                                         folder,
                                         folder + "/run-journal.json",
                                         QLocale(QLocale::English, QLocale::UnitedStates),
                                         timers.Factory()});
        auto settle = [&timers] {
            while (timers.CorrectDragTime().Enabled()) {
                timers.CorrectDragTime().Fire();
            }
        };
        settle();
        // A ten-hour run, so the cycles typed below never raise the overall time.
        QLineEdit* overall = form.Controls().TotalTimeEdit;
        overall->setText(QStringLiteral("10:00:00"));
        QLineEdit* cycle = form.Controls().RepeatEdit;
        cycle->setText(QStringLiteral("1:00:0"));
        settle();
        cycle->setFocus();
        cycle->end(false);
        // Each key changes the cycle: 1:00:0 is 3600 s, 1:00:01 is 3601 s.
        bool typed = true;
        for (auto _ : state) {
            QTest::keyClick(cycle, typed ? Qt::Key_1 : Qt::Key_Backspace);
            settle();
            typed = !typed;
        }
        // The last key's cycle must be the one in the file.
        const int32_t last = typed ? 3600 : 3601;
        const std::unique_ptr<TRegistryKey> key = registry.OpenKey(false);
        if (!feedback.Errors.empty() || !key || key->ReadInteger("RepeatCycleSecs") != last) {
            state.SkipWithError("the keystrokes were not saved");
        }
    }
}

BENCHMARK(EntryKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quillon
