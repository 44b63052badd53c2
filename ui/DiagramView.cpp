/*
 * Keeps the timing diagram as an off-screen bitmap and redraws it only when something it depends
 * on has changed. DiagramInputs condenses plan, size and cycle time into a value that can be
 * compared. RequestRepaint compares a wanted value with Drawn_, the one recorded at the last
 * redraw, and Paint does the redraw and records the new value.
 */
#include "ui/DiagramView.h"

#include <algorithm>

#include "ui/TimingDiagram.h"

namespace quillon {

TDiagramInputs DiagramInputs(int32_t clientWidth, int32_t progressBarTop, const TTestPlan& plan,
                             bool runActive, float cycleSecs) {
    TDiagramInputs inputs;
    inputs.Metrics =
        GetDiagramMetrics(clientWidth, progressBarTop, plan.PSCount, plan.ViewSpanSecs);
    inputs.Background = BackgroundColor(plan);
    inputs.PSCount = plan.PSCount;
    inputs.RepeatCycleSecs = plan.RepeatCycleSecs;
    inputs.ViewCycles = plan.ViewCycles;
    inputs.ViewSpanSecs = plan.ViewSpanSecs;
    inputs.RunActive = runActive;
    inputs.TimeLineX = runActive ? TimeLineX(inputs.Metrics, cycleSecs) : 0;
    // Slots past the relays in use stay {0, 0}, so editing an unused relay leaves the inputs
    // equal. The clamp also keeps the index inside Edges.
    for (int32_t i = 0; i < std::clamp(plan.PSCount, 0, kRelayCount); ++i) {
        inputs.Edges[i] = {plan.Plan[i].On, plan.Plan[i].Off};
    }
    return inputs;
}

bool TDiagramView::RequestRepaint(const TDiagramInputs& wanted) {
    // Clearing the flag matters when a change is undone before its paint: the bitmap matches
    // again, so Paint skips the redraw.
    if (!ResizePending && Drawn_ == wanted) {
        DiagramDirty = false;
        return false;
    }
    DiagramDirty = true;
    return true;
}

TDiagramView::TDiagramView() {
    DiagramBitmap.Canvas().SetBrushColor(clBlack);
}

bool TDiagramView::Paint(int32_t clientWidth, int32_t progressBarTop, const TTestPlan& plan,
                         bool runActive, float cycleSecs) {
    const TDiagramMetrics m =
        GetDiagramMetrics(clientWidth, progressBarTop, plan.PSCount, plan.ViewSpanSecs);
    DiagramBitmap.Canvas().SetBrushColor(BackgroundColor(plan));
    if (ResizePending) {
        DiagramBitmap.SetSize(m.Width, m.Height);
        ResizePending = false;
        DiagramDirty = true;
    }
    if (!DiagramDirty) {
        return false;
    }
    // Fills the background itself.
    DrawDiagram(DiagramBitmap, m, plan, runActive, cycleSecs);
    Drawn_ = DiagramInputs(clientWidth, progressBarTop, plan, runActive, cycleSecs);
    DiagramDirty = false;
    return true;
}

}  // namespace quillon
