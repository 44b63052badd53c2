#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "model/TestPlan.h"
#include "support/ScanBitmaps.h"
#include "ui/TimingDiagram.h"

class QPainter;

namespace quillon {

// Everything a picture of the diagram is drawn from: equal inputs draw the same pixels.
// Names and colours of the relays are fixed, so they are left out.
struct TDiagramInputs {
    TDiagramMetrics Metrics;
    TColor Background = 0;
    int32_t PSCount = 0;
    int32_t RepeatCycleSecs = 0;
    int32_t ViewCycles = 0;
    int32_t ViewSpanSecs = 0;
    bool RunActive = false;
    int32_t TimeLineX = 0;                                         // 0 outside a run
    std::array<std::pair<int32_t, int32_t>, kRelayCount> Edges{};  // On, Off of relays in use

    bool operator==(const TDiagramInputs&) const = default;
};

TDiagramInputs DiagramInputs(int32_t clientWidth, int32_t progressBarTop, const TTestPlan& plan,
                             bool runActive, float cycleSecs);

// The diagram's off-screen picture and when it must be drawn again. The window requests a
// repaint by RequestRepaint() and, when that says so, update(), so a burst of requests costs
// at most one redraw; its paint event runs Paint and then CopyTo.
struct TDiagramView {
    TScanBitmap DiagramBitmap;
    bool DiagramDirty = false;
    // True until the first paint has sized the bitmap, whether or not a resize came first.
    bool ResizePending = true;

    TDiagramView();

    // Marks the picture out of date, unless it already shows what these inputs draw (a run's
    // tick mostly leaves the time line on the same pixel). False when nothing on screen would
    // change, so the window need not repaint at all.
    bool RequestRepaint(const TDiagramInputs& wanted);
    void Resize() { ResizePending = true; }

    // Re-creates the bitmap after a resize and redraws it when dirty. True when it redrew,
    // after which the timing table is repainted too.
    bool Paint(int32_t clientWidth, int32_t progressBarTop, const TTestPlan& plan, bool runActive,
               float cycleSecs);

    // The plain copy of the picture to the window at (0, 0), at every paint.
    void CopyTo(QPainter& painter) const { DiagramBitmap.CopyTo(painter, 0, 0); }

  private:
    std::optional<TDiagramInputs> Drawn_;  // what the bitmap shows
};

}  // namespace quillon
