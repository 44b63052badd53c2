#include "ui/DiagramView.h"

#include "ui/TimingDiagram.h"

namespace quillon {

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
    DiagramDirty = false;
    return true;
}

}  // namespace quillon
