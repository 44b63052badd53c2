#include "ui/TimingDiagram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/TheseUtils.h"

namespace quillon {

namespace {

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

struct TStepColor {
    int32_t Step;
    TColor Color;
};

// The grid levels below the coarsest, whose colour is always clLime.
constexpr TStepColor kFinerLevels[] = {
    {1, 0x004000}, {10, 0x006000}, {60, 0x008800}, {600, 0x00C000}};

int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return q * b < a ? q + 1 : q;
}

// The x of each second, cut to -1..width: every pixel off the bitmap looks the same, and
// lines cut that way leave the same pixels on it.
class TTraceScale {
  public:
    TTraceScale(float pixelsPerSec, int32_t width) : FPixelsPerSec(pixelsPerSec), FWidth(width) {}

    int32_t X(int64_t secs) const {
        return static_cast<int32_t>(std::clamp<int64_t>(SecsToX(secs, FPixelsPerSec), -1, FWidth));
    }

    // The first second whose x reaches x.
    int64_t FirstSecAt(int32_t x) const {
        int64_t t = static_cast<int64_t>(std::floor((x - 0.5) / FPixelsPerSec));
        while (SecsToX(t, FPixelsPerSec) >= x) {
            --t;
        }
        while (SecsToX(t, FPixelsPerSec) < x) {
            ++t;
        }
        return t;
    }

    // The first cycle after k at which the x of k x cycle + offset differs from its x at k.
    int64_t NextChange(int64_t k, int64_t cycle, int64_t offset) const {
        const int32_t x = X(k * cycle + offset);
        if (cycle > 0 && x < FWidth) {
            return CeilDiv(FirstSecAt(x + 1) - offset, cycle);
        }
        if (cycle < 0 && x > -1) {
            return CeilDiv(offset - (FirstSecAt(x) - 1), -cycle);
        }
        return kNever;
    }

  private:
    float FPixelsPerSec;
    int32_t FWidth;
};

}  // namespace

TDiagramMetrics GetDiagramMetrics(int32_t clientWidth, int32_t progressBarTop, int32_t psCount,
                                  int32_t viewSpanSecs) {
    TDiagramMetrics m;
    m.Width = std::max(clientWidth, 0);
    m.Height = std::max(progressBarTop, 0);
    if (viewSpanSecs > 0) {
        m.PixelsPerSec = static_cast<float>(static_cast<double>(m.Width) / viewSpanSecs);
    }
    if (psCount + 1 > 0) {
        m.RowPitch = m.Height / (psCount + 1);
    }
    m.Amplitude = m.RowPitch / 3;
    return m;
}

int64_t SecsToX(int64_t secs, float pixelsPerSec) {
    constexpr double kFar = 4.0e18;
    const double x = std::nearbyint(static_cast<double>(secs) * pixelsPerSec);
    return static_cast<int64_t>(std::clamp(x, -kFar, kFar));
}

TColor BackgroundColor(const TTestPlan& plan) {
    return plan.PlanState() == 2 ? kInvalidBackground : kValidBackground;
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
    canvas.SetPenColor(colour);
    if (step <= 0) {
        return;
    }
    for (int64_t t = step; t < viewSpanSecs; t += step) {
        const auto x = static_cast<int32_t>(
            std::clamp<int64_t>(SecsToX(t, pixelsPerSec), std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max()));
        canvas.MoveTo(x, 0);
        canvas.LineTo(x, height);
        if (labels) {
            const QString text = QString::fromStdString(SecsToStr(static_cast<int32_t>(t), 0));
            canvas.TextOut(x, height - canvas.TextHeight(text), text);
        }
    }
}

void DrawTrace(TCanvas& canvas, const TDiagramMetrics& m, int32_t lowY, int32_t highY, int32_t on,
               int32_t off, int32_t repeatCycleSecs, int32_t viewCycles) {
    const TTraceScale scale(m.PixelsPerSec, m.Width);
    const int64_t cycle = repeatCycleSecs;
    canvas.MoveTo(0, lowY);
    int64_t k = 0;
    while (k < viewCycles) {
        const int32_t xOn = scale.X(k * cycle + on);
        canvas.LineTo(xOn, lowY);
        if (xOn >= m.Width) {
            break;
        }
        canvas.LineTo(xOn, highY);
        const int32_t xOff = scale.X(k * cycle + off);
        canvas.LineTo(xOff, highY);
        if (xOff >= m.Width) {
            break;
        }
        canvas.LineTo(xOff, lowY);
        if (k == 0) {
            k = 1;
            continue;
        }
        // A cycle from the same start to the same rise and fall columns as this one draws
        // exactly its pixels again: go on at the first cycle where one of the three moves.
        const int64_t next =
            std::min({scale.NextChange(k, cycle, int64_t{off} - cycle),
                      scale.NextChange(k, cycle, on), scale.NextChange(k, cycle, off)});
        k = next;
    }
    canvas.LineTo(m.Width, lowY);
}

void DrawDiagramPicture(TCanvas& canvas, const TDiagramMetrics& m, const TTestPlan& plan,
                        bool runActive, float cycleSecs) {
    if (m.PixelsPerSec <= 0.0f || m.Height <= 0) {
        return;
    }
    canvas.SetBrushStyle(bsClear);
    canvas.SetFontColor(clWhite);
    for (const TGridLevel& level : GridLevels(plan.ViewSpanSecs)) {
        DrawTimeGrid(canvas, level.Color, level.Step, m.Height, level.Labels, m.PixelsPerSec,
                     plan.ViewSpanSecs);
    }
    if (runActive) {
        const double x = std::nearbyint(static_cast<double>(m.PixelsPerSec) * cycleSecs);
        const auto xLine = static_cast<int32_t>(std::clamp(x, -1.0, m.Width + 0.0));
        canvas.SetPenColor(clBlue);
        canvas.MoveTo(xLine, 0);
        canvas.LineTo(xLine, m.Height);
    }
    for (int32_t i = 0; i < std::min(plan.PSCount, kRelayCount); ++i) {
        const TPData& p = plan.Plan[i];
        const QString name = QString::fromStdString(p.Name);
        canvas.TextOut(2, (2 * RowLineY(m, i) - canvas.TextHeight(name)) / 2, name);
        canvas.SetPenColor(p.Color);
        DrawTrace(canvas, m, LowY(m, i), HighY(m, i), p.On, p.Off, plan.RepeatCycleSecs,
                  plan.ViewCycles);
    }
}

void DrawDiagram(TScanBitmap& bitmap, const TDiagramMetrics& m, const TTestPlan& plan,
                 bool runActive, float cycleSecs) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBrushColor(BackgroundColor(plan));
    canvas.FillRect({0, 0, m.Width, m.Height});
    DrawDiagramPicture(canvas, m, plan, runActive, cycleSecs);
}

}  // namespace quillon
