// One drag step of relay 0's rise line with eight relays in use, every relay below pushed
// along, and the redraw it causes at full-HD size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "model/EdgeDrag.h"
#include "model/TestPlan.h"
#include "ui/DiagramView.h"
#include "ui/DiagramWidget.h"

namespace quillon {
namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1000;

// Eight relays nested one second apart, two 900-s cycles in view: moving relay 0's rise line
// to second 9 pushes all seven below it.
TTestPlan EightRelays() {
    TTestPlan plan;
    plan.PSMAX = kRelayCount;
    plan.PSCount = kRelayCount;
    plan.ViewSpanSecs = plan.TargetSpanSecs();
    return plan;
}

// Whether a picture of plan shows relay 7 closed at second 12, as the plan before the drag has
// it: its trace on the high line there.
bool Relay7ClosedAt12s(const TTestPlan& plan, const QImage& picture) {
    const TDiagramMetrics m = GetDiagramMetrics(kWidth, kHeight, plan.PSCount, plan.ViewSpanSecs);
    TDiagramView before;
    before.Paint(kWidth, kHeight, EightRelays(), false, 0.0f);
    const auto x = static_cast<int32_t>(SecsToX(12, m.PixelsPerSec));
    return picture.pixel(x, HighY(m, 7)) == before.DiagramBitmap.Image().pixel(x, HighY(m, 7));
}

// The plan's step and the view's redraw, as the widget runs them.
void BM_DragStepAndRedraw(benchmark::State& state) {
    const TTestPlan start = EightRelays();
    TTestPlan plan = start;
    TDiagramView view;
    view.Paint(kWidth, kHeight, plan, false, 0.0f);
    for (auto _ : state) {
        state.PauseTiming();
        plan = start;  // and the picture showing it, so the step has a redraw to cause
        view.RequestRepaint(DiagramInputs(kWidth, kHeight, plan, false, 0.0f));
        view.Paint(kWidth, kHeight, plan, false, 0.0f);
        state.ResumeTiming();
        DragEdgeTo(plan, 0, peRise, 9);
        if (view.RequestRepaint(DiagramInputs(kWidth, kHeight, plan, false, 0.0f))) {
            view.Paint(kWidth, kHeight, plan, false, 0.0f);
        }
        benchmark::DoNotOptimize(view.DiagramBitmap.GetPixel(10, 10));
    }
    // Relay 7 now closes at second 16: at second 12 its trace has left the high line.
    if (plan.Plan[7].On != 16 || view.DiagramDirty ||
        Relay7ClosedAt12s(plan, view.DiagramBitmap.Image())) {
        state.SkipWithError("the step did not push the last relay or was not redrawn");
    }
}
BENCHMARK(BM_DragStepAndRedraw)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

class TBenchWindow final : public TDiagramSource, public TEdgeDragHost {
  public:
    TTestPlan Plan = EightRelays();
    const TTestPlan& DiagramPlan() const override { return Plan; }
    bool RunActive() const override { return false; }
    float CycleSecs() const override { return 0.0f; }
    TTestPlan& DraggedPlan() override { return Plan; }
    void GrabTried() override {}
    void DragBegan() override {}
    void DragEnded() override {}
};

// The same through the widget: the mouse move event with the left button held, then the
// paint it asked for, the copy into the window's backing store included.
void BM_DragThroughTheWidget(benchmark::State& state) {
    TBenchWindow window;
    TDiagramWidget widget(nullptr, window, window, [] {});
    widget.resize(kWidth, kHeight);
    widget.show();
    QApplication::processEvents();
    const TDiagramMetrics m = GetDiagramMetrics(kWidth, kHeight, kRelayCount, 1800);
    const int32_t ninthSecond = static_cast<int32_t>(SecsToX(9, m.PixelsPerSec));
    const int32_t relay0Band = m.RowPitch;
    for (auto _ : state) {
        state.PauseTiming();
        window.Plan = EightRelays();
        widget.RequestRepaint();
        widget.repaint();
        widget.BeginDrag(0, relay0Band);
        QMouseEvent move(QEvent::MouseMove, QPointF(ninthSecond, relay0Band),
                         QPointF(ninthSecond, relay0Band), Qt::NoButton, Qt::LeftButton, {});
        state.ResumeTiming();
        QApplication::sendEvent(&widget, &move);
        widget.repaint();
    }
    if (window.Plan.Plan[7].On != 16 || !widget.Dragging() ||
        Relay7ClosedAt12s(window.Plan, widget.View().DiagramBitmap.Image())) {
        state.SkipWithError("the drag did not push the last relay, or was not drawn");
    }
}
BENCHMARK(BM_DragThroughTheWidget)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quillon
