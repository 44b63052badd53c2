#pragma once

#include <cstdint>
#include <vector>

#include "support/ScanBitmaps.h"
#include "ui/DiagramMetrics.h"

namespace quillon {

// Which whole seconds fall in each pixel column of one redraw, worked out once and shared by
// every relay's trace.
class TTraceScale {
  public:
    TTraceScale(const TDiagramMetrics& m, int32_t repeatCycleSecs);

    int32_t Width() const { return Width_; }
    int64_t Cycle() const { return Cycle_; }
    // Nothing can be drawn without columns or a positive scale.
    bool Empty() const { return FirstSec_.empty(); }
    // The x of a second, cut to -1..width: pixels off the bitmap all look alike.
    int32_t X(int64_t secs) const;
    // The first second whose x reaches column x, for x in 0..width.
    int64_t FirstSec(int32_t x) const { return FirstSec_[x]; }
    // Seconds as whole cycles and a rest below one cycle (cycle > 0).
    struct TSplitSecs {
        int64_t Cycles = 0;
        int64_t Rest = 0;
    };
    TSplitSecs Split(int64_t secs) const;
    // The first cycle k at which k x cycle + offset reaches column x (cycle > 0).
    int64_t FirstCycleAt(int32_t x, const TSplitSecs& offset) const {
        return Cycles_[x] - offset.Cycles + (Rest_[x] > offset.Rest ? 1 : 0);
    }

  private:
    float PixelsPerSec_;
    int32_t Width_;
    int64_t Cycle_;
    std::vector<int64_t> FirstSec_;
    // FFirstSec split into whole cycles and the rest, for a positive cycle.
    std::vector<int64_t> Cycles_;
    std::vector<int64_t> Rest_;
};

// One relay's square wave over viewCycles cycles in the pen's colour: the pixels of drawing it
// cycle by cycle from (0, lowY), each line leaving out its end pixel, then on to (width, lowY),
// as the diagram defines it; but each pixel column is worked out once, so 2 cycles cost the
// same as 200,000.
void DrawTrace(TCanvas& canvas, const TTraceScale& scale, int32_t lowY, int32_t highY, int32_t on,
               int32_t off, int32_t viewCycles);

}  // namespace quillon
