#include "ui/TimingDiagram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "support/TheseUtils.h"
#include "ui/DiagramTraces.h"

namespace quillon {

namespace {

struct TStepColor {
    int32_t Step;
    TColor Color;
};

// The grid levels below the coarsest, whose colour is always clLime.
constexpr TStepColor kFinerLevels[] = {
    {1, 0x004000}, {10, 0x006000}, {60, 0x008800}, {600, 0x00C000}};

// The lines of one grid level from row top down to bottom (excluded), each followed by its
// label at the foot of the diagram when asked.
void GridPass(TCanvas& canvas, TColor colour, int32_t step, int32_t top, int32_t bottom,
              bool labels, float pixelsPerSec, int32_t viewSpanSecs) {
    canvas.SetPenColor(colour);
    if (step <= 0) {
        return;
    }
    for (int64_t t = step; t < viewSpanSecs; t += step) {
        const auto x = static_cast<int32_t>(
            std::clamp<int64_t>(SecsToX(t, pixelsPerSec), std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max()));
        canvas.MoveTo(x, top);
        canvas.LineTo(x, bottom);
        if (labels) {
            const QString text =
                QString::fromStdString(SecsToStr(static_cast<int32_t>(t), sfShortest));
            canvas.TextOut(x, bottom - canvas.TextHeight(text), text);
        }
    }
}

// A grid level's colour in the palette: on paper the window's greens as greys, the coarser the
// darker.
TColor GridColor(TColor colour, const TDiagramPalette& palette) {
    if (!palette.Paper) {
        return colour;
    }
    const int32_t grey = 255 - GreenOf(colour) * 6 / 10;
    return static_cast<TColor>(grey * 0x010101);
}

// A relay's trace colour in the palette: on paper darkened, as a yellow on white is hard to see.
TColor TraceColor(TColor colour, const TDiagramPalette& palette) {
    if (!palette.Paper) {
        return colour;
    }
    const auto darker = [](uint8_t channel) { return static_cast<TColor>(channel * 7 / 10); };
    return darker(RedOf(colour)) | darker(GreenOf(colour)) << 8 | darker(BlueOf(colour)) << 16;
}

}  // namespace

TColor BackgroundColor(const TTestPlan& plan) {
    return plan.PlanState() == psInvalid ? kInvalidBackground : kValidBackground;
}

std::vector<TGridLevel> GridLevels(int32_t viewSpanSecs) {
    const int64_t c = CeilDiv(viewSpanSecs, 100);
    int32_t s = c <= 1      ? 1
                : c <= 10   ? 10
                : c <= 60   ? 60
                : c <= 600  ? 600
                : c <= 3600 ? 3600
                            : 36000;
    std::vector<TGridLevel> levels;
    for (const TStepColor& level : kFinerLevels) {
        if (s <= level.Step) {
            levels.push_back({level.Step, level.Color, false});
            s = level.Step;
        }
    }
    levels.push_back({std::max(s, 3600), clLime, false});
    if (levels.size() >= 2) {
        levels[1].Labels = true;
    }
    return levels;
}

void DrawTimeGrid(TCanvas& canvas, TColor colour, int32_t step, int32_t height, bool labels,
                  float pixelsPerSec, int32_t viewSpanSecs) {
    GridPass(canvas, colour, step, 0, height, labels, pixelsPerSec, viewSpanSecs);
}

void DrawDiagram(TScanBitmap& bitmap, const TDiagramMetrics& m, const TTestPlan& plan,
                 bool runActive, float cycleSecs, const TDiagramPalette& palette) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBrushColor(plan.PlanState() == psInvalid ? palette.InvalidBackground
                                                       : palette.Background);
    const int32_t width = std::min(m.Width, bitmap.Width());
    const int32_t height = std::min(m.Height, bitmap.Height());
    if (m.PixelsPerSec <= 0.0f || width <= 0 || height <= 0) {
        canvas.FillRect({0, 0, m.Width, m.Height});
        return;
    }
    const int32_t span = plan.ViewSpanSecs;
    const std::vector<TGridLevel> levels = GridLevels(span);
    const int32_t timeLineX = TimeLineX(m, cycleSecs);
    const auto drawTimeLine = [&canvas, runActive, timeLineX](int32_t top, int32_t bottom) {
        if (runActive) {
            canvas.SetPenColor(clBlue);
            canvas.MoveTo(timeLineX, top);
            canvas.LineTo(timeLineX, bottom);
        }
    };

    // Background, grid lines and time line are the same in every row: draw the top row and
    // repeat it down, rather than walking each line down the whole picture.
    canvas.FillRect({0, 0, m.Width, 1});
    for (const TGridLevel& level : levels) {
        GridPass(canvas, GridColor(level.Color, palette), level.Step, 0, 1, false, m.PixelsPerSec,
                 span);
    }
    drawTimeLine(0, 1);
    const uint32_t* topRow = bitmap.PixelPtr(0, 0);
    for (int32_t y = 1; y < height; ++y) {
        std::memcpy(bitmap.PixelPtr(0, y), topRow, static_cast<size_t>(width) * 4);
    }

    // Labels stand after their own level's lines and under the coarser levels and the time
    // line; text paints only inside its own box, so redoing that order over the boxes' rows
    // gives the picture of drawing it all in order.
    canvas.SetBrushStyle(bsClear);
    canvas.SetFontColor(palette.Label);
    const int32_t labelTop = m.Height - canvas.TextHeight("0");
    bool coarser = false;
    for (const TGridLevel& level : levels) {
        if (level.Labels || coarser) {
            GridPass(canvas, GridColor(level.Color, palette), level.Step, labelTop, m.Height,
                     level.Labels, m.PixelsPerSec, span);
            coarser = true;
        }
    }
    if (coarser) {
        drawTimeLine(labelTop, m.Height);
    }

    const TTraceScale scale(m, plan.RepeatCycleSecs);
    for (int32_t i = 0; i < std::min(plan.PSCount, kRelayCount); ++i) {
        const TPData& p = plan.Plan[i];
        const QString name = QString::fromStdString(p.Name);
        canvas.TextOut(2, (2 * RowLineY(m, i) - canvas.TextHeight(name)) / 2, name);
        canvas.SetPenColor(TraceColor(p.Color, palette));
        DrawTrace(canvas, scale, LowY(m, i), HighY(m, i), p.On, p.Off, plan.ViewCycles);
    }
}

}  // namespace quillon
