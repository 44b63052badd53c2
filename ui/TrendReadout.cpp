/*
 * Maps a pixel column to a slice of run time and summarises each shown lane over just that slice.
 */
#include "ui/TrendReadout.h"

#include <array>
#include <cstdio>

namespace quillon {

namespace {

std::string Volts(double V) {
    std::array<char, 32> Text{};
    std::snprintf(Text.data(), Text.size(), "%.3f V", V);
    return Text.data();
}

}  // namespace

std::string ReadoutText(const TTrendData& Data, const TTrendView& View, int32_t Width,
                        uint32_t Shown, int32_t X) {
    // The negated comparison refuses a NaN span along with zero and negative ones.
    if (Width <= 0 || X < 0 || X >= Width || !(View.SpanSecs > 0)) {
        return {};
    }
    // A 600 s span on 1200 pixels gives 0.5 s a column, so X = 10 reads from 5 s after the view's
    // start.
    const double ColumnSecs = View.SpanSecs / Width;
    // The one column read as the picture reads all of them, so the two agree.
    const double FromSecs = View.FromSecs + X * ColumnSecs;
    std::string Text = RunTimeText(FromSecs, ColumnSecs);
    for (int32_t i = 0; i < Data.LaneCount(); ++i) {
        if ((Shown & (1u << i)) == 0) {
            continue;
        }
        std::array<TTrendSummary, 1> Column;
        Data.Columns(i, FromSecs, ColumnSecs, Column);
        const TTrendSummary& S = Column[0];
        Text += "\n" + Data.Lane(i).Name + "  ";
        // An empty column never reaches the figures, Mean() included.
        Text += S.Count == 0
                    ? "no reading"
                    : "min " + Volts(S.Min) + "  max " + Volts(S.Max) + "  mean " + Volts(S.Mean());
    }
    return Text;
}

}  // namespace quillon
