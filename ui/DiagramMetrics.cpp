/*
 * Turns the diagram's pixel size and time span into a scale and row spacing, and seconds into
 * clamped pixel columns.
 */
#include "ui/DiagramMetrics.h"

#include <algorithm>
#include <cmath>

namespace quillon {

TDiagramMetrics GetDiagramMetrics(int32_t clientWidth, int32_t progressBarTop, int32_t psCount,
                                  int32_t viewSpanSecs) {
    TDiagramMetrics m;
    m.Width = std::max(clientWidth, 0);
    m.Height = std::max(progressBarTop, 0);
    if (viewSpanSecs > 0) {
        m.PixelsPerSec = static_cast<float>(static_cast<double>(m.Width) / viewSpanSecs);
    }
    // With 7 supplies and height 400 the pitch is 50; the extra row leaves room below the last
    // line.
    if (psCount + 1 > 0) {
        m.RowPitch = m.Height / (psCount + 1);
    }
    m.Amplitude = m.RowPitch / 3;
    return m;
}

int64_t SecsToX(int64_t secs, float pixelsPerSec) {
    // Stays inside int64_t's range, about 9.2e18, since converting a larger double is undefined.
    constexpr double kFar = 4.0e18;
    const double x = std::nearbyint(static_cast<double>(secs) * pixelsPerSec);
    return static_cast<int64_t>(std::clamp(x, -kFar, kFar));
}

int32_t TimeLineX(const TDiagramMetrics& m, float cycleSecs) {
    const double x = std::nearbyint(static_cast<double>(m.PixelsPerSec) * cycleSecs);
    return static_cast<int32_t>(std::clamp(x, -1.0, m.Width + 0.0));
}

}  // namespace quillon
