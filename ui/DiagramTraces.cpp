#include "ui/DiagramTraces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quillon {

namespace {

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// What a trace leaves in one pixel column: its high row, the rows between, its low row.
constexpr uint8_t kHigh = 1;
constexpr uint8_t kMid = 2;
constexpr uint8_t kLow = 4;

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return q * b > a ? q - 1 : q;
}

// The pixels of one trace gathered column by column, then drawn row by row.
class TTraceColumns {
  public:
    explicit TTraceColumns(int32_t width)
        : Width_(width), Bits_(width, 0), HighRuns_(width + 1, 0), LowRuns_(width + 1, 0) {}

    void Set(int32_t x, uint8_t bits) {
        if (x >= 0 && x < Width_) {
            Bits_[x] |= bits;
        }
    }

    // Columns from..to, both included, on the high or the low row.
    void Run(bool high, int32_t from, int32_t to) {
        from = std::max(from, 0);
        to = std::min(to, Width_ - 1);
        if (from <= to) {
            std::vector<int32_t>& runs = high ? HighRuns_ : LowRuns_;
            ++runs[from];
            --runs[to + 1];
        }
    }

    void Draw(TCanvas& canvas, int32_t lowY, int32_t highY) {
        int32_t high = 0;
        int32_t low = 0;
        for (int32_t x = 0; x < Width_; ++x) {
            high += HighRuns_[x];
            low += LowRuns_[x];
            Bits_[x] |= (high > 0 ? kHigh : 0) | (low > 0 ? kLow : 0);
        }
        if (highY == lowY) {
            DrawRow(canvas, lowY, Runs(kHigh | kLow));
            return;
        }
        DrawRow(canvas, highY, Runs(kHigh));
        DrawRow(canvas, lowY, Runs(kLow));
        const auto mid = Runs(kMid);
        for (int32_t y = std::min(lowY, highY) + 1; y < std::max(lowY, highY); ++y) {
            DrawRow(canvas, y, mid);
        }
    }

  private:
    // Runs of columns holding any of bits, as [from, to) pairs.
    std::vector<std::pair<int32_t, int32_t>> Runs(uint8_t bits) const {
        std::vector<std::pair<int32_t, int32_t>> runs;
        int32_t x = 0;
        while (x < Width_) {
            while (x < Width_ && (Bits_[x] & bits) == 0) {
                ++x;
            }
            const int32_t from = x;
            while (x < Width_ && (Bits_[x] & bits) != 0) {
                ++x;
            }
            if (from < x) {
                runs.emplace_back(from, x);
            }
        }
        return runs;
    }

    static void DrawRow(TCanvas& canvas, int32_t y,
                        const std::vector<std::pair<int32_t, int32_t>>& runs) {
        for (const auto& [from, to] : runs) {
            canvas.MoveTo(from, y);
            canvas.LineTo(to, y);
        }
    }

    int32_t Width_;
    std::vector<uint8_t> Bits_;
    std::vector<int32_t> HighRuns_;  // +1 where a run starts, -1 after it ends
    std::vector<int32_t> LowRuns_;
};

// A pen that records into the columns what the canvas would draw for the trace's lines.
class TTracePen {
  public:
    TTracePen(TTraceColumns& columns, bool flat) : Columns_(columns), Flat_(flat) {}

    int32_t X() const { return X_; }

    void LineTo(int32_t x, bool high) {
        if (high == High_) {
            if (x > X_) {
                Columns_.Run(high, X_, x - 1);
            } else if (x < X_) {
                Columns_.Run(high, x + 1, X_);
            }
        } else if (!Flat_) {
            // Columns are cut to -1..width, so a change of level is always vertical.
            Columns_.Set(x, kMid | (high ? kLow : kHigh));
        }
        X_ = x;
        High_ = high;
    }

  private:
    TTraceColumns& Columns_;
    bool Flat_;
    int32_t X_ = 0;
    bool High_ = false;
};

// Every case: cycle by cycle, skipping the cycles that only repeat the one before them. Used
// where the rise and fall do not march steadily rightwards (a plan being corrected).
void GatherByCycles(TTraceColumns& columns, const TTraceScale& scale, bool flat, int64_t on,
                    int64_t off, int32_t viewCycles) {
    const int64_t cycle = scale.Cycle();
    // The first cycle after k at which the column of k x cycle + offset moves.
    const auto nextChange = [&scale, cycle](int64_t k, int64_t offset) {
        const int32_t x = scale.X(k * cycle + offset);
        if (cycle > 0 && x < scale.Width()) {
            return CeilDiv(scale.FirstSec(x + 1) - offset, cycle);
        }
        if (cycle < 0 && x > -1) {
            return CeilDiv(offset - (scale.FirstSec(x) - 1), -cycle);
        }
        return kNever;
    };
    TTracePen pen(columns, flat);
    int64_t k = 0;
    while (k < viewCycles) {
        const int32_t xOn = scale.X(k * cycle + on);
        pen.LineTo(xOn, false);
        if (xOn >= scale.Width()) {
            return;
        }
        pen.LineTo(xOn, true);
        const int32_t xOff = scale.X(k * cycle + off);
        pen.LineTo(xOff, true);
        if (xOff >= scale.Width()) {
            return;
        }
        pen.LineTo(xOff, false);
        if (k == 0) {
            k = 1;
            continue;
        }
        // A cycle with the same start, rise and fall columns as this one draws exactly its
        // pixels again.
        k = std::min({nextChange(k, off - cycle), nextChange(k, on), nextChange(k, off)});
    }
    pen.LineTo(scale.Width(), false);
}

// Rise and fall never step back: on >= 0, on <= off <= on + cycle. Then column x is
//   on a rise when some cycle k < viewCycles has its rise second in x,
//   on a fall likewise,
//   high when some cycle rose at or before x and falls after it,
//   low when x lies between a fall (or the start) and the next rise (or the end).
void GatherByColumns(TTraceColumns& columns, const TTraceScale& scale, bool flat, int64_t on,
                     int64_t off, int32_t viewCycles) {
    const int64_t last = static_cast<int64_t>(viewCycles) - 1;
    // Split once, so that no column needs a division.
    const TTraceScale::TSplitSecs onSplit = scale.Split(on);
    const TTraceScale::TSplitSecs offSplit = scale.Split(off);
    int64_t rise0 = scale.FirstCycleAt(0, onSplit);
    int64_t fall0 = scale.FirstCycleAt(0, offSplit);
    for (int32_t x = 0; x < scale.Width(); ++x) {
        // The first cycle whose rise (fall) lies right of column x.
        const int64_t rise1 = scale.FirstCycleAt(x + 1, onSplit);
        const int64_t fall1 = scale.FirstCycleAt(x + 1, offSplit);
        uint8_t bits = 0;
        if (!flat && std::max<int64_t>(rise0, 0) <= std::min(rise1 - 1, last)) {
            bits |= kMid | kLow;
        }
        if (!flat && std::max<int64_t>(fall0, 0) <= std::min(fall1 - 1, last)) {
            bits |= kHigh | kMid;
        }
        if (std::max<int64_t>(fall1, 0) <= std::min(rise1 - 1, last)) {
            bits |= kHigh;
        }
        if (viewCycles <= 0 || rise1 <= 0 || viewCycles <= fall1 ||
            std::max<int64_t>(rise1, 0) <= std::min<int64_t>(fall1, viewCycles)) {
            bits |= kLow;
        }
        columns.Set(x, bits);
        rise0 = rise1;
        fall0 = fall1;
    }
}

}  // namespace

TTraceScale::TTraceScale(const TDiagramMetrics& m, int32_t repeatCycleSecs)
    : PixelsPerSec_(m.PixelsPerSec), Width_(m.Width), Cycle_(repeatCycleSecs) {
    if (Width_ <= 0 || !(PixelsPerSec_ > 0.0f)) {
        return;
    }
    FirstSec_.resize(static_cast<size_t>(Width_) + 1);
    for (int32_t x = 0; x <= Width_; ++x) {
        int64_t t = static_cast<int64_t>(std::floor((x - 0.5) / PixelsPerSec_));
        while (SecsToX(t, PixelsPerSec_) >= x) {
            --t;
        }
        while (SecsToX(t, PixelsPerSec_) < x) {
            ++t;
        }
        FirstSec_[x] = t;
    }
    if (Cycle_ > 0) {
        Cycles_.resize(FirstSec_.size());
        Rest_.resize(FirstSec_.size());
        for (size_t x = 0; x < FirstSec_.size(); ++x) {
            Cycles_[x] = FloorDiv(FirstSec_[x], Cycle_);
            Rest_[x] = FirstSec_[x] - Cycles_[x] * Cycle_;
        }
    }
}

int32_t TTraceScale::X(int64_t secs) const {
    return static_cast<int32_t>(std::clamp<int64_t>(SecsToX(secs, PixelsPerSec_), -1, Width_));
}

TTraceScale::TSplitSecs TTraceScale::Split(int64_t secs) const {
    const int64_t cycles = FloorDiv(secs, Cycle_);
    return {cycles, secs - cycles * Cycle_};
}

void DrawTrace(TCanvas& canvas, const TTraceScale& scale, int32_t lowY, int32_t highY, int32_t on,
               int32_t off, int32_t viewCycles) {
    if (scale.Empty()) {
        return;
    }
    TTraceColumns columns(scale.Width());
    const bool flat = lowY == highY;
    const int64_t cycle = scale.Cycle();
    if (cycle > 0 && on >= 0 && on <= off && off - on <= cycle) {
        GatherByColumns(columns, scale, flat, on, off, viewCycles);
    } else {
        GatherByCycles(columns, scale, flat, on, off, viewCycles);
    }
    columns.Draw(canvas, lowY, highY);
}

}  // namespace quillon
