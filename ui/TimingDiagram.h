#pragma once

#include <cstdint>
#include <vector>

#include "model/TestPlan.h"
#include "platform/Colors.h"
#include "support/ScanBitmaps.h"
#include "ui/DiagramMetrics.h"

namespace quillon {

constexpr TColor kValidBackground = clBlack;
constexpr TColor kInvalidBackground = 0x000010;

TColor BackgroundColor(const TTestPlan& plan);

// The diagram's colours: the window's on black, or paper's on white for a printed report, where
// the grid turns grey and the traces darker so that they print.
struct TDiagramPalette {
    TColor Background;  // of a valid plan
    TColor InvalidBackground;
    TColor Label;
    bool Paper;
};
inline constexpr TDiagramPalette kScreenDiagramPalette{kValidBackground, kInvalidBackground,
                                                       clWhite, false};
inline constexpr TDiagramPalette kPaperDiagramPalette{clWhite, 0xE0E0FF, clBlack, true};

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
                 bool runActive, float cycleSecs,
                 const TDiagramPalette& palette = kScreenDiagramPalette);

}  // namespace quillon
