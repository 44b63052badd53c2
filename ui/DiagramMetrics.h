#pragma once

#include <cstdint>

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

}  // namespace quillon
