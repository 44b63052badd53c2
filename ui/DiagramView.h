#pragma once

#include <cstdint>

#include "app/TestPlan.h"
#include "support/ScanBitmaps.h"

class QPainter;

namespace quillon {

// The diagram's off-screen picture and when it must be drawn again. The window requests a
// repaint by RequestRepaint() plus update(), so a burst of requests costs one redraw; its
// paint event runs Paint and then CopyTo.
struct TDiagramView {
    TScanBitmap DiagramBitmap;
    bool DiagramDirty = false;
    // True until the first paint has sized the bitmap, whether or not a resize came first.
    bool ResizePending = true;

    TDiagramView();

    void RequestRepaint() { DiagramDirty = true; }
    void Resize() { ResizePending = true; }

    // Re-creates the bitmap after a resize and redraws it when dirty. True when it redrew,
    // after which the timing table is repainted too.
    bool Paint(int32_t clientWidth, int32_t progressBarTop, const TTestPlan& plan, bool runActive,
               float cycleSecs);

    // The plain copy of the picture to the window at (0, 0), at every paint.
    void CopyTo(QPainter& painter) const { DiagramBitmap.CopyTo(painter, 0, 0); }
};

}  // namespace quillon
