/*
 * Compares the CSV of a small recording byte for byte, quotes and line ends included. The last two
 * arguments of TrendCsv are the number of time columns and a bit mask of the lanes to write.
 */
#include "ui/TrendExport.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Three relays over four seconds: PS1 read in the first two, PS2 in the second and fourth;
// nothing in the third.
TTrendData FourSeconds() {
    TTrendData Data;
    Data.Begin({TTrendLane{"PS1", 0xFFC000, {TTrendBand{0, 5, 0.1}}},
                TTrendLane{"PS2", 0xFF00FF, {TTrendBand{0, 12, 0.5}}},
                TTrendLane{"PS3", 0x00C0FF, {TTrendBand{0, 3.3, 0.1}}}});
    // Bit k of the mask says that lane k was read; the 0 given for PS2 here is not a reading.
    Data.Add(0.2, {4.95, 0, 3.3}, 0b101);
    Data.Add(0.7, {5.075, 0, 3.3}, 0b101);
    Data.Add(1.5, {5.0, 12.125, 3.3}, 0b111);
    Data.Add(3.5, {0, 11.9, 3.3}, 0b110);
    return Data;
}

TEST(TrendExportTest, EachColumnWithReadingsAsARowOfTheLanesShown) {
    // The third second has readings of PS3 only, which is not shown, so it gets no row.
    const std::string Csv = TrendCsv(FourSeconds(), TTrendView{0, 4}, 4, 0b011);
    EXPECT_EQ(Csv,
              "\"Time\",\"PS1 Min\",\"PS1 Max\",\"PS1 Mean\",\"PS2 Min\",\"PS2 Max\","
              "\"PS2 Mean\"\r\n"
              "0:00:00,4.95,5.075,5.0125,,,\r\n"
              "0:00:01,5,5,5,12.125,12.125,12.125\r\n"
              "0:00:03,,,,11.9,11.9,11.9\r\n");
}

TEST(TrendExportTest, ColumnsBelowASecondCarryTheirFraction) {
    // Columns of 0.25 s: the reading at 0.7 s falls into the one starting at 0.5 s.
    const std::string Csv = TrendCsv(FourSeconds(), TTrendView{0, 1}, 4, 0b001);
    EXPECT_EQ(Csv,
              "\"Time\",\"PS1 Min\",\"PS1 Max\",\"PS1 Mean\"\r\n"
              "0:00:00.0,4.95,4.95,4.95\r\n"
              "0:00:00.5,5.075,5.075,5.075\r\n");
}

}  // namespace
}  // namespace quillon
