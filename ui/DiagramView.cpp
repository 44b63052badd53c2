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
    TCanvas& canvas = DiagramBitmap.Canvas();
    canvas.SetBrushColor(BackgroundColor(plan));
    if (ResizePending) {
        DiagramBitmap.SetSize(m.Width, m.Height);
        ResizePending = false;
        DiagramDirty = true;
    } else if (DiagramDirty) {
        canvas.FillRect({0, 0, m.Width, m.Height});
    }
    if (!DiagramDirty) {
        return false;
    }
    DrawDiagramPicture(canvas, m, plan, runActive, cycleSecs);
    DiagramDirty = false;
    return true;
}

}  // namespace quillon
