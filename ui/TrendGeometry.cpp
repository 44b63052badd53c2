/*
 * Works out the numbers and texts behind a trend picture without painting: the stretch of run time
 * in view, the places of lanes, grid lines, labels and flags, and their wording. The functions
 * keep no state between calls. Zooming and panning end by pulling the view back within the run.
 * Times become columns through TimeX, which also serves the search for marks near a column, so a
 * mark is found where it is drawn. The grid step chosen for a scale also decides the decimals of
 * its labels.
 */
#include "ui/TrendGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>

namespace quillon {

namespace {

constexpr double kShortestLaneV = 0.1;

// The view's span and start pulled within the run.
TTrendView Within(TTrendView View, double EndSecs) {
    const double RunSecs = std::max(EndSecs, kShortestRunSecs);
    // The span comes first, as the latest start depends on it: in a 100 s run a view from 90 s
    // lasting 30 s becomes 70 s to 100 s. RunSecs is at least 60, so both clamps get a lower limit
    // no higher than the upper.
    View.SpanSecs = std::clamp(View.SpanSecs, kShortestSpanSecs, RunSecs);
    View.FromSecs = std::clamp(View.FromSecs, 0.0, RunSecs - View.SpanSecs);
    return View;
}

const char* KindName(TTrendMarkKind Kind) {
    switch (Kind) {
        case tmHalt:
            return "Halted";
        case tmPause:
            return "Paused";
        case tmResume:
            return "Resumed";
        case tmReset:
            return "Reset";
        case tmDeviceError:
            return "Device error";
        case tmEnd:
            return "Ended";
    }
    return "";
}

}  // namespace

TTrendView WholeRunView(double EndSecs) {
    return TTrendView{0, std::max(EndSecs, kShortestRunSecs)};
}

TTrendView FollowView(double EndSecs) {
    if (EndSecs < kFollowSecs) {
        // A young run fills the width rather than a corner of it.
        return WholeRunView(EndSecs);
    }
    return TTrendView{EndSecs - kFollowSecs, kFollowSecs};
}

TTrendView ZoomedView(const TTrendView& View, double At, double Factor, double EndSecs) {
    // Zooming 0 to 100 s by 0.5 at a quarter of the width pins 25 s: the span becomes 50 s and the
    // start 12.5 s.
    const double Pinned = View.FromSecs + At * View.SpanSecs;
    // Limited before the start is worked out from it, or the pinned time would drift once the span
    // hits a limit. Near the run's ends Within may still shift it.
    const double Span =
        std::clamp(View.SpanSecs * Factor, kShortestSpanSecs, std::max(EndSecs, kShortestRunSecs));
    return Within(TTrendView{Pinned - At * Span, Span}, EndSecs);
}

TTrendView PannedView(const TTrendView& View, double Secs, double EndSecs) {
    return Within(TTrendView{View.FromSecs + Secs, View.SpanSecs}, EndSecs);
}

double TimeGridStep(double SecsPerPixel, double MinPixels) {
    static constexpr std::array<double, 25> kSteps = {
        0.01, 0.02, 0.05, 0.1, 0.2,  0.5,  1,    2,     5,     10,    15,    30,    60,
        120,  300,  600,  900, 1800, 3600, 7200, 10800, 21600, 43200, 86400, 864000};
    // The steps ascend, so the first that fits is the finest: 0.5 s a pixel and 90 pixels ask for
    // 45 s and get 60 s. Beyond the list the longest step serves, however close its lines.
    for (double Step : kSteps) {
        if (Step >= SecsPerPixel * MinPixels) {
            return Step;
        }
    }
    return kSteps.back();
}

std::string RunTimeText(double Secs, double Step) {
    int32_t Decimals = 0;
    double Scale = 1;
    // Enough decimals that times a step apart never read alike, down to milliseconds.
    while (Decimals < 3 && Step < 1 / Scale - 1e-9) {
        ++Decimals;
        Scale *= 10;
    }
    // Rounded once to the shown digits, so 59.96 s at one decimal reads 0:01:00.0.
    const auto Units = static_cast<int64_t>(std::llround(std::max(Secs, 0.0) * Scale));
    const auto Scaled = static_cast<int64_t>(Scale);
    // Units counts the last digit shown: 3725.5 s at a step of 0.5 gives 37255 units, 3725 whole
    // seconds and the text 1:02:05.5.
    const int64_t Whole = Units / Scaled;
    char Text[48];
    std::snprintf(Text, sizeof Text, "%lld:%02lld:%02lld", static_cast<long long>(Whole / 3600),
                  static_cast<long long>(Whole / 60 % 60), static_cast<long long>(Whole % 60));
    std::string Result = Text;
    if (Decimals > 0) {
        // Zero-padded to the number of decimals, so five hundredths read .05 and not .5.
        std::snprintf(Text, sizeof Text, ".%0*lld", Decimals,
                      static_cast<long long>(Units % Scaled));
        Result += Text;
    }
    return Result;
}

TLaneBox LaneBox(int32_t Top, int32_t Height, int32_t Count, int32_t k) {
    if (Count <= 0) {
        return {Top, 0};
    }
    // Neighbours compute their shared edge by the same formula, so rounding leaves no gap: 100
    // rows for three lanes part at 33 and 66, giving heights 32, 32 and 33. The product is 64 bits
    // wide against overflow.
    const int32_t Begin = Top + static_cast<int32_t>(int64_t{Height} * k / Count);
    const int32_t End = Top + static_cast<int32_t>(int64_t{Height} * (k + 1) / Count);
    return {Begin, std::max(End - Begin - 1, 0)};
}

TLaneRange LaneRange(const std::vector<TTrendBand>& Bands, const TTrendSummary& InView) {
    // One band without a tolerance makes the whole lane unjudged. The test for no bands is needed
    // because all_of is true for an empty list.
    const bool Judged = !Bands.empty() && std::all_of(Bands.begin(), Bands.end(),
                                                      [](const TTrendBand& B) { return B.TolV; });
    double Low = 0;
    double High = 0;
    bool Any = false;
    auto Take = [&](double Lo, double Hi) {
        // The first values replace the initial zeros; otherwise each range would reach down or up
        // to 0 V.
        Low = Any ? std::min(Low, Lo) : Lo;
        High = Any ? std::max(High, Hi) : Hi;
        Any = true;
    };
    for (const TTrendBand& Band : Bands) {
        // A target of 5 V with a tolerance of 0.1 V spans 4.7 V to 5.3 V.
        const double Reach = Judged ? 3 * std::fabs(*Band.TolV) : 0;
        Take(Band.TarV - Reach, Band.TarV + Reach);
    }
    if (Judged && InView.Count > 0) {
        // Readings near the range's edge or beyond it, a halt's above all, are drawn at their
        // value with room around them, not pressed into the lane's edge: the room is a share
        // of all the lane shows, so a reading far out keeps clear of the edge too.
        const double Near = (High - Low) / 12;
        // Taken before Low or High moves, so both ends get the same room. With 4.7 V to 5.3 V and
        // readings from 5 V to 9 V it is about 0.36 V, and the top becomes 9.36 V.
        const double Room = (std::max(High, InView.Max) - std::min(Low, InView.Min)) / 12;
        if (InView.Min - Near < Low) {
            Low = InView.Min - Room;
        }
        if (InView.Max + Near > High) {
            High = InView.Max + Room;
        }
    }
    if (!Judged) {
        if (InView.Count > 0) {
            Take(InView.Min, InView.Max);
        }
        const double Margin = (High - Low) / 10;
        Low -= Margin;
        High += Margin;
    }
    // Also keeps the range from being empty, as TLaneRows divides by its height. With no bands and
    // no readings it becomes -0.05 V to 0.05 V.
    if (High - Low < kShortestLaneV) {
        const double Middle = (Low + High) / 2;
        Low = Middle - kShortestLaneV / 2;
        High = Middle + kShortestLaneV / 2;
    }
    return {Low, High};
}

double TimeX(double Secs, const TTrendView& View, int32_t Width) {
    return (Secs - View.FromSecs) / View.SpanSecs * Width;
}

int32_t MarkColumn(double Secs, const TTrendView& View, int32_t Width) {
    // Floor, not truncation: a mark just left of the view, at -0.3, goes to column -1 instead of
    // showing in column 0.
    const auto X = static_cast<int32_t>(std::floor(TimeX(Secs, View, Width)));
    return X == Width ? Width - 1 : X;
}

double VoltTickStep(double VoltsPerPixel, double MinPixels) {
    const double Least = VoltsPerPixel * MinPixels;
    // Written as a negation so that NaN is caught too; the logarithm below needs a positive,
    // finite number.
    if (!(Least > 0) || !std::isfinite(Least)) {
        return 1;
    }
    // For 0.03 V the power is 0.01, and 5 times it is the first to reach; 0.07 V passes all three
    // and gets 0.1 V.
    const double Power = std::pow(10.0, std::floor(std::log10(Least)));
    for (double Mantissa : {1.0, 2.0, 5.0}) {
        // A hair's slack: 0.3 / 3 should give 0.1, not 0.2.
        if (Mantissa * Power >= Least * (1 - 1e-9)) {
            return Mantissa * Power;
        }
    }
    return 10 * Power;
}

std::vector<double> VoltTicks(const TLaneRange& Range, double Step) {
    std::vector<double> Ticks;
    // A zero, negative or NaN step gives no ticks.
    if (!(Step > 0)) {
        return Ticks;
    }
    // Counted in steps, so 0.1 + 0.2 never drifts into a label that reads 0.30000001.
    const auto First = static_cast<int64_t>(std::ceil(Range.Low / Step - 1e-9));
    const auto Last = static_cast<int64_t>(std::floor(Range.High / Step + 1e-9));
    for (int64_t k = First; k <= Last; ++k) {
        Ticks.push_back(static_cast<double>(k) * Step);
    }
    return Ticks;
}

std::string VoltTickText(double V, double Step) {
    const int32_t Decimals =
        Step >= 1 ? 0 : static_cast<int32_t>(std::ceil(-std::log10(Step) - 1e-9));
    // A step of 0.05 needs two decimals, and the slack above holds 0.1 at one.
    char Text[48];
    // No "-0.00 V" for a tick at zero.
    std::snprintf(Text, sizeof Text, "%.*f V", Decimals, std::fabs(V) < Step / 2 ? 0.0 : V);
    return Text;
}

std::vector<std::optional<int32_t>> TimeLabelLefts(const std::vector<int32_t>& Xs,
                                                   const std::vector<int32_t>& Widths,
                                                   int32_t Width) {
    constexpr int32_t kBeside = 3;
    std::vector<std::optional<int32_t>> Lefts;
    int32_t TakenTo = std::numeric_limits<int32_t>::min();
    for (size_t i = 0; i < Xs.size(); ++i) {
        // In a picture 600 wide, a label 40 wide for a line at 590 moves back to 557. A label too
        // wide for the picture starts at 0.
        const int32_t Left = std::max(std::min(Xs[i] + kBeside, Width - kBeside - Widths[i]), 0);
        if (Left < TakenTo) {
            // An empty entry keeps the result in step with Xs. TakenTo stays, so the next label is
            // measured against the last one placed.
            Lefts.emplace_back();
            continue;
        }
        Lefts.emplace_back(Left);
        TakenTo = Left + Widths[i] + kBeside;
    }
    return Lefts;
}

std::vector<TFlagPlace> PlaceFlags(const std::vector<TFlagWant>& Flags, int32_t Width,
                                   int32_t Rows) {
    // Flags keep a pixel apart, so two that meet read as two.
    constexpr int32_t kGap = 1;
    // Per row, the columns taken: from each flag's left to its right, gap included.
    std::vector<std::map<int32_t, int32_t>> Taken(static_cast<size_t>(std::max(Rows, 0)));
    // The intervals in a row do not overlap, so only the first one starting at or after Left and
    // the one before it can be in the way.
    const auto Free = [](const std::map<int32_t, int32_t>& Row, int32_t Left, int32_t Right) {
        const auto After = Row.lower_bound(Left);
        if (After != Row.end() && After->first < Right) {
            return false;
        }
        return After == Row.begin() || std::prev(After)->second <= Left;
    };
    std::vector<TFlagPlace> Places;
    Places.reserve(Flags.size());
    for (const TFlagWant& Flag : Flags) {
        // A flipped flag ends on its line's column: 10 wide at column 95 of 100, it covers 86 to
        // 95.
        const int32_t Left = Flag.X + Flag.Width > Width ? Flag.X - Flag.Width + 1 : Flag.X;
        TFlagPlace Place{Left, -1};
        // The first free row from the top wins, so earlier flags take the higher places. A flag
        // that finds none keeps Row -1 and takes up no columns.
        for (int32_t Row = 0; Row < Rows; ++Row) {
            std::map<int32_t, int32_t>& Columns = Taken[static_cast<size_t>(Row)];
            if (Free(Columns, Left, Left + Flag.Width + kGap)) {
                Columns.emplace(Left, Left + Flag.Width + kGap);
                Place.Row = Row;
                break;
            }
        }
        Places.push_back(Place);
    }
    return Places;
}

const char* FlagWord(TTrendMarkKind Kind) {
    switch (Kind) {
        case tmHalt:
            return "Halt";
        case tmPause:
            return "Pause";
        case tmResume:
            return "Resume";
        case tmReset:
            return "Reset";
        case tmDeviceError:
            return "Error";
        case tmEnd:
            return "End";
    }
    return "";
}

std::vector<size_t> MarksNear(const std::vector<TTrendMark>& Marks, const TTrendView& View,
                              int32_t Width, int32_t X, int32_t Pixels) {
    std::vector<size_t> Near;
    for (size_t i = 0; i < Marks.size(); ++i) {
        // Compares whole columns, so Pixels of 0 finds just the marks drawn in column X itself.
        // What is collected are indexes into Marks.
        if (std::abs(MarkColumn(Marks[i].Secs, View, Width) - X) <= Pixels) {
            Near.push_back(i);
        }
    }
    return Near;
}

std::string MarkText(const TTrendMark& Mark) {
    // A step of 1 rounds to whole seconds: 3723.6 s reads 1:02:04.
    std::string Text = std::string(KindName(Mark.Kind)) + " at " + RunTimeText(Mark.Secs, 1);
    return Mark.Text.empty() ? Text : Text + ": " + Mark.Text;
}

}  // namespace quillon
