/*
 * Runs one table of cases over a fixed set of four samples, comparing the whole readout text for a
 * single column each time, so wording, rounding and line breaks all count.
 */
#include "ui/TrendReadout.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// PS1 read in the first two seconds and dropping out to 0.0004 V in the second; PS2 in the
// second alone.
TTrendData TwoSeconds() {
    TTrendData Data;
    Data.Begin({TTrendLane{"PS1", 0xFFC000, {TTrendBand{0, 5, 0.1}}},
                TTrendLane{"PS2", 0xFF00FF, {TTrendBand{0, 12, 0.5}}}});
    // The last argument has a bit per lane, PS1 lowest: PS2's 0 here is no reading, not 0 V.
    Data.Add(0.2, {4.95, 0}, 0b01);
    Data.Add(0.7, {5.07, 0}, 0b01);
    // Averaged with the 5.0 below, PS1 gives 2.5002, shown as 2.500.
    Data.Add(1.2, {0.0004, 12.125}, 0b11);
    Data.Add(1.7, {5.0, 11.875}, 0b11);
    return Data;
}

TEST(TrendReadoutTest, TheColumnsTimeAndEachShownLanesMinMaxAndMean) {
    const TTrendData Data = TwoSeconds();
    struct TCase {
        const char* What;
        // {0, 2} over 4 columns is 0.5 s each, so column 1 holds only the 0.7 s sample.
        TTrendView View;
        int32_t Width;
        uint32_t Shown;
        // Outside 0 to Width - 1 the text is empty, without even the time.
        int32_t X;
        const char* Text;
    };
    const TCase Cases[] = {
        {"a second a column",
         {0, 4},
         4,
         0b11,
         0,
         "0:00:00\nPS1  min 4.950 V  max 5.070 V  mean 5.010 V\nPS2  no reading"},
        {"a dropout",
         {0, 4},
         4,
         0b11,
         1,
         "0:00:01\nPS1  min 0.000 V  max 5.000 V  mean 2.500 V\n"
         "PS2  min 11.875 V  max 12.125 V  mean 12.000 V"},
        {"a column below a second",
         {0, 2},
         4,
         0b01,
         1,
         "0:00:00.5\nPS1  min 5.070 V  max 5.070 V  mean 5.070 V"},
        {"a hidden lane left out", {0, 4}, 4, 0b10, 3, "0:00:03\nPS2  no reading"},
        {"no lane shown", {0, 4}, 4, 0, 2, "0:00:02"},
        {"left of the picture", {0, 4}, 4, 0b11, -1, ""},
        {"right of it", {0, 4}, 4, 0b11, 4, ""},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(ReadoutText(Data, Case.View, Case.Width, Case.Shown, Case.X), Case.Text)
            << Case.What;
    }
}

}  // namespace
}  // namespace quillon
