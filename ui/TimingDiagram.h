#pragma once

#include <cstdint>
#include <vector>

#include "model/TestPlan.h"
#include "platform/Colors.h"
#include "support/ScanBitmaps.h"

namespace quillon {

// Geometry of the diagram, worked out afresh at every use.
struct TDiagramMetrics {
    int32_t Width = 0;
    int32_t Height = 0;
    float PixelsPerSec = 0.0f;
    int32_t Amplitude = 0;
    int32_t RowPitch = 0;

    bool operator==(const TDiagramMetrics&) const = default;
};

// The diagram covers the client area from its top down to the progress bar. Width and height
// are never negative; a span of 0 or less gives 0 pixels per second (nothing can be scaled).
TDiagramMetrics GetDiagramMetrics(int32_t clientWidth, int32_t progressBarTop, int32_t psCount,
                                  int32_t viewSpanSecs);

// a / b rounded up, for b > 0.
inline int64_t CeilDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return q * b < a ? q + 1 : q;
}

// x of a whole second: rounded half to even.
int64_t SecsToX(int64_t secs, float pixelsPerSec);

// x of the current-time line, held to -1 .. width so it always fits an int.
int32_t TimeLineX(const TDiagramMetrics& m, float cycleSecs);

inline int32_t RowLineY(const TDiagramMetrics& m, int32_t relay) {
    return (relay + 1) * m.RowPitch;
}
inline int32_t LowY(const TDiagramMetrics& m, int32_t relay) {
    return RowLineY(m, relay) + m.Amplitude;
}
inline int32_t HighY(const TDiagramMetrics& m, int32_t relay) {
    return RowLineY(m, relay) - m.Amplitude;
}

constexpr TColor kValidBackground = clBlack;
constexpr TColor kInvalidBackground = 0x000010;

TColor BackgroundColor(const TTestPlan& plan);

// One level of the time grid.
struct TGridLevel {
    int32_t Step = 0;
    TColor Color = 0;
    bool Labels = false;
};

// The levels to draw for a span, fine to coarse.
std::vector<TGridLevel> GridLevels(int32_t viewSpanSecs);

// Vertical lines in colour at every multiple of step below the span (none at 0); with labels,
// each line's time at its foot, to its right. Uses the pen and draws text with the canvas as set.
void DrawTimeGrid(TCanvas& canvas, TColor colour, int32_t step, int32_t height, bool labels,
                  float pixelsPerSec, int32_t viewSpanSecs);

// The whole picture into a bitmap of the diagram's size: background by plan state, the time
// grid, the current-time line while a run is active, then each relay's name and trace. With no
// span to scale by (a span of 0 or less) only the background.
void DrawDiagram(TScanBitmap& bitmap, const TDiagramMetrics& m, const TTestPlan& plan,
                 bool runActive, float cycleSecs);

}  // namespace quillon
