/*
 * Writes a trend view as CSV text in two passes: the first gathers the summaries of the lanes
 * shown while it builds the header, the second walks the columns across them. Header cells and row
 * cells line up because both follow the same lane order. A column count of zero or less gives the
 * time heading alone.
 */
#include "ui/TrendExport.h"

#include <vector>

#include "support/TheseUtils.h"

namespace quillon {

namespace {

// Single precision keeps about seven digits: four decimals show all a reading of volts holds.
constexpr int32_t kDecimals = 4;

}  // namespace

std::string TrendCsv(const TTrendData& Data, const TTrendView& View, int32_t Columns,
                     uint32_t Shown) {
    std::string Text = "\"Time (h:mm:ss)\"";
    if (Columns <= 0) {
        return Text + "\r\n";
    }
    // With 600 columns over 300 s a column is 0.5 s, so the row times carry one decimal.
    const double ColumnSecs = View.SpanSecs / Columns;
    std::vector<std::vector<TTrendSummary>> Lanes;
    for (int32_t i = 0; i < Data.LaneCount(); ++i) {
        if ((Shown & (1u << i)) == 0) {
            continue;
        }
        const std::string& Name = Data.Lane(i).Name;
        Text += ",\"" + Name + " Min (V)\",\"" + Name + " Max (V)\",\"" + Name + " Mean (V)\"";
        Lanes.emplace_back(static_cast<size_t>(Columns));
        Data.Columns(i, View.FromSecs, ColumnSecs, Lanes.back());
    }
    Text += "\r\n";
    for (size_t c = 0; c < static_cast<size_t>(Columns); ++c) {
        std::string Row =
            RunTimeText(View.FromSecs + static_cast<double>(c) * ColumnSecs, ColumnSecs);
        bool Any = false;
        for (const std::vector<TTrendSummary>& Lane : Lanes) {
            const TTrendSummary& S = Lane[c];
            if (S.Count == 0) {
                // Empty cells keep the lanes after this one under their own headings.
                Row += ",,,";
                continue;
            }
            Any = true;
            Row += "," + FloatToDecStr(kDecimals, S.Min) + "," + FloatToDecStr(kDecimals, S.Max) +
                   "," + FloatToDecStr(kDecimals, S.Mean());
        }
        if (Any) {
            Text += Row + "\r\n";
        }
    }
    return Text;
}

}  // namespace quillon
