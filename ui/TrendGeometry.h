#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/TrendBuckets.h"
#include "model/TrendData.h"

namespace quillon {

// The stretch of run time a trend view shows: FromSecs to FromSecs + SpanSecs.
struct TTrendView {
    double FromSecs = 0;
    double SpanSecs = 60;

    bool operator==(const TTrendView&) const = default;
};

// Follow shows the latest five minutes: the ticks as they came are kept for ten.
inline constexpr double kFollowSecs = 300;
// The whole run is shown a minute wide at least, so a young run does not fill the width.
inline constexpr double kShortestRunSecs = 60;
inline constexpr double kShortestSpanSecs = 1;

// From 0 to the run's end.
TTrendView WholeRunView(double EndSecs);
// The latest minutes up to EndSecs; while the run is younger than that, the whole run.
TTrendView FollowView(double EndSecs);
// Zoomed by Factor (below 1 zooms in) about the time at fraction At of the width (0 left, 1
// right), which stays where it is; from 1 s wide to the whole run, never beyond its ends.
TTrendView ZoomedView(const TTrendView& View, double At, double Factor, double EndSecs);
// Moved later by Secs (earlier when negative), never beyond the run's ends.
TTrendView PannedView(const TTrendView& View, double Secs, double EndSecs);

// The time grid's step for this many seconds per pixel: the finest of the usual steps (1, 2, 5
// and 10 s, 15 s, 1 min, ... 1 day) whose lines stand at least MinPixels apart.
double TimeGridStep(double SecsPerPixel, double MinPixels);
// Run time as h:mm:ss, with as many decimals (up to 3) as a step below one second needs.
std::string RunTimeText(double Secs, double Step);

// A lane's place in the picture: from Top, Height pixels high.
struct TLaneBox {
    int32_t Top = 0;
    int32_t Height = 0;
};
// The k-th of Count lanes shown, sharing the rows from Top, Height pixels high; each gives its
// last row to the line that parts it from the next.
TLaneBox LaneBox(int32_t Top, int32_t Height, int32_t Count, int32_t k);

// The values a lane spans, Low at its bottom and High at its top.
struct TLaneRange {
    double Low = 0;
    double High = 1;
};
// A lane's range: its bands with twice their tolerance either side, so the band fills the middle
// third, widened to the readings in view that come near its edge or go beyond, with a twelfth of
// the whole to spare; where a band has no tolerance, its targets and the readings in view with a
// tenth more either side. Never narrower than 0.1 V.
TLaneRange LaneRange(const std::vector<TTrendBand>& Bands, const TTrendSummary& InView);
// The rows of a lane box for the values of a range, worked out once for all of a lane's pixel
// columns: a redraw asks a few rows of each.
class TLaneRows {
  public:
    TLaneRows(const TLaneRange& Range, const TLaneBox& Box)
        : High_(Range.High),
          Top_(Box.Top),
          Rows_(std::max(Box.Height - 1, 0)),
          PerVolt_(Rows_ / (Range.High - Range.Low)) {}

    // The row of value V; a value beyond the range (or no number) keeps to the box's edge.
    int32_t Y(double V) const {
        const double Row = (High_ - V) * PerVolt_;
        const double Within = Row > 0 ? std::min(Row, static_cast<double>(Rows_)) : 0;
        return Top_ + static_cast<int32_t>(Within + 0.5);
    }

  private:
    double High_;
    int32_t Top_;
    int32_t Rows_;
    double PerVolt_;
};
// The row of value V in a lane box; a value beyond the range keeps to the box's edge.
inline int32_t ValueY(double V, const TLaneRange& Range, const TLaneBox& Box) {
    return TLaneRows(Range, Box).Y(V);
}
// The column of time Secs in a view Width pixels wide.
double TimeX(double Secs, const TTrendView& View, int32_t Width);
// The pixel column a mark at Secs is drawn in; one at the view's very end, as a run's end in
// Follow, in the last column rather than just past it.
int32_t MarkColumn(double Secs, const TTrendView& View, int32_t Width);

// The volt grid's step for this many volts per pixel: the finest of 1, 2 and 5 times a power of
// ten whose lines stand at least MinPixels apart.
double VoltTickStep(double VoltsPerPixel, double MinPixels);
// The multiples of Step within Range, the lowest first.
std::vector<double> VoltTicks(const TLaneRange& Range, double Step);
// "4.95 V": as many decimals as Step needs.
std::string VoltTickText(double V, double Step);

// Where labels Widths[i] pixels wide go beside grid lines at columns Xs (left to right) in a
// picture Width pixels wide: just right of each line, pulled left to stay inside the picture;
// none for one that would then overlap the label before it.
std::vector<std::optional<int32_t>> TimeLabelLefts(const std::vector<int32_t>& Xs,
                                                   const std::vector<int32_t>& Widths,
                                                   int32_t Width);

// A mark's flag: its line at column X, Width pixels wide.
struct TFlagWant {
    int32_t X = 0;
    int32_t Width = 0;
};
// Where a flag is drawn: from column Left, in Row (0 the top); Row -1 when there is no room.
struct TFlagPlace {
    int32_t Left = 0;
    int32_t Row = -1;
    bool operator==(const TFlagPlace&) const = default;
};
// Each flag right of its line, or left of it where it would pass the picture's right edge
// Width; one that would meet a flag placed before it goes a row further down, within Rows rows.
std::vector<TFlagPlace> PlaceFlags(const std::vector<TFlagWant>& Flags, int32_t Width,
                                   int32_t Rows);
// The word on a mark's flag: "Halt", "Resume", "End", ...
const char* FlagWord(TTrendMarkKind Kind);

// Whether V lies outside a band, as the run judges a reading: more than TolV from TarV.
inline bool OutOfBand(double V, const TTrendBand& Band) {
    return Band.TolV && !(std::fabs(V - Band.TarV) <= *Band.TolV);
}

// The marks within Pixels of column X, in their order.
std::vector<size_t> MarksNear(const std::vector<TTrendMark>& Marks, const TTrendView& View,
                              int32_t Width, int32_t X, int32_t Pixels);
// "Halted at 1:02:03: PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V".
std::string MarkText(const TTrendMark& Mark);

}  // namespace quillon
