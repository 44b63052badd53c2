/*
 * Checks the CSV text and the titled picture made from a trend. Both CSV tests build the same
 * readings afresh, then vary the view and the lane mask and compare the entire text, so quoting
 * and line ends count too. The picture test compares titles, then finds a plain-coloured plot
 * again by its colour, so no exact text position matters.
 */
#include "ui/TrendExport.h"

#include "ui/TrendExportPicture.h"
#include "ui/TrendPicture.h"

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
    // Bit k of the mask tells whether lane k was read, so 0b101 is PS1 and PS3. The 0 for PS2 is a
    // filler; counted as a reading, it would become PS2's minimum.
    Data.Add(0.2, {4.95, 0, 3.3}, 0b101);
    Data.Add(0.7, {5.075, 0, 3.3}, 0b101);
    Data.Add(1.5, {5.0, 12.125, 3.3}, 0b111);
    Data.Add(3.5, {0, 11.9, 3.3}, 0b110);
    return Data;
}

TEST(TrendExportTest, EachColumnWithReadingsAsARowOfTheLanesShown) {
    // One second a column: the first holds 4.95 and 5.075, hence the mean 5.0125. PS2's cells
    // there are empty but keep their commas, and mask 0b011 leaves PS3 out.
    const std::string Csv = TrendCsv(FourSeconds(), TTrendView{0, 4}, 4, 0b011);
    EXPECT_EQ(Csv,
              "\"Time (h:mm:ss)\",\"PS1 Min (V)\",\"PS1 Max (V)\",\"PS1 Mean (V)\","
              "\"PS2 Min (V)\",\"PS2 Max (V)\",\"PS2 Mean (V)\"\r\n"
              "0:00:00,4.95,5.075,5.0125,,,\r\n"
              "0:00:01,5,5,5,12.125,12.125,12.125\r\n"
              "0:00:03,,,,11.9,11.9,11.9\r\n");
}

TEST(TrendExportTest, ColumnsBelowASecondCarryTheirFraction) {
    // Columns of 0.25 s: the reading at 0.7 falls in the third, and its row tells that column's
    // start, 0.5.
    const std::string Csv = TrendCsv(FourSeconds(), TTrendView{0, 1}, 4, 0b001);
    EXPECT_EQ(Csv,
              "\"Time (h:mm:ss)\",\"PS1 Min (V)\",\"PS1 Max (V)\",\"PS1 Mean (V)\"\r\n"
              "0:00:00.0,4.95,4.95,4.95\r\n"
              "0:00:00.5,5.075,5.075,5.075\r\n");
}

TEST(TrendExportTest, APicturesTitleTellsTheRunAndTheSpanShown) {
    const TTrendFacts Run{"ACME", "R-17", TLocalTime{2027, 1, 2, 8, 54, 14, 0}};
    struct TCase {
        const char* What;
        TTrendFacts Facts;
        std::string LogName;
        TTrendView View;
        const char* Title;
    };
    // A view is a start and a span: {3600, 300} ends at 3900 s, or 1:05:00. An empty fact drops
    // out together with its label.
    const TCase Cases[] = {
        {"a run",
         Run,
         "",
         {3600, 300},
         "Customer: ACME   Reference: R-17   Started: 2027-01-02 08:54:14   "
         "Shown: 1:00:00 to 1:05:00"},
        {"a run without a customer",
         {"", "R-17", Run.Started},
         "",
         {0, 60},
         "Reference: R-17   Started: 2027-01-02 08:54:14   Shown: 0:00:00 to 0:01:00"},
        {"seconds shown", {}, "", {10.5, 2}, "Shown: 0:00:10.5 to 0:00:12.5"},
        {"a log",
         {},
         "Log 2024.03.14.csv",
         {0, 3600},
         "Log: Log 2024.03.14.csv   Shown: 0:00:00 to 1:00:00"},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(TrendTitle(Case.Facts, Case.LogName, Case.View), Case.Title) << Case.What;
    }

    QImage Plot(300, 200, QImage::Format_RGB32);
    Plot.fill(0xff123456);
    const QImage Picture = TrendExportPicture(Plot, QStringLiteral("Customer: ACME"));
    ASSERT_GT(Picture.height(), Plot.height());
    // The first row of the plot's colour, or -1, which the assertion below stops before the copy
    // uses it.
    const int32_t Top = [&] {
        for (int32_t Y = 0; Y < Picture.height(); ++Y) {
            if (Picture.pixel(150, Y) == 0xff123456) {
                return Y;
            }
        }
        return -1;
    }();
    ASSERT_GT(Top, 0) << "the plot below a title row";
    EXPECT_EQ(Picture.copy(0, Top, 300, 200), Plot);
    int32_t TitlePixels = 0;
    int32_t CaptionPixels = 0;
    for (int32_t X = 0; X < Picture.width(); ++X) {
        for (int32_t Y = 0; Y < Top; ++Y) {
            TitlePixels += Picture.pixel(X, Y) != kTrendBackground ? 1 : 0;
        }
        for (int32_t Y = Top + Plot.height(); Y < Picture.height(); ++Y) {
            CaptionPixels += Picture.pixel(X, Y) != kTrendBackground ? 1 : 0;
        }
    }
    EXPECT_GT(TitlePixels, 50) << "its text";
    EXPECT_GT(CaptionPixels, 50) << "the axes named below the plot";
}

}  // namespace
}  // namespace quillon
