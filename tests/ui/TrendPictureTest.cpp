#include "ui/TrendPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace quillon {
namespace {

constexpr TColor kSkyBlue = 0xFFC000;  // PS1's diagram colour
constexpr TColor kMagenta = 0xFF00FF;  // PS2's
constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 400;

// A minute of two relays read every 0.1 s, one pixel column each: PS1 at 5 V with a spike to
// 5.2 V at 30 s; PS2 at 5.05 V, open from 20 s to 40 s but read once at 30 s, at 4.81 V. A pause
// at 15 s, a halt at 45 s.
TTrendData Minute() {
    TTrendData Data;
    Data.Begin({TTrendLane{"PS1", kSkyBlue, {TTrendBand{0, 5, 0.1}}},
                TTrendLane{"PS2", kMagenta, {TTrendBand{0, 5, 0.1}}}});
    for (int k = 0; k < 600; ++k) {
        // The extra 0.05 puts each reading in the middle of its column, so rounding cannot push it
        // into the next one.
        const double Secs = k * 0.1 + 0.05;
        const bool PS2Open = Secs >= 20 && Secs < 40 && k != 300;
        // While PS2 is open its value is still passed, but the mask 1 leaves it out; 3 means both
        // relays were read.
        Data.Add(Secs, {k == 300 ? 5.2 : 5.0, k == 300 ? 4.81 : 5.05}, PS2Open ? 1u : 3u);
    }
    Data.Mark(15.02, tmPause, "");
    Data.Mark(45.02, tmHalt, "PS1, expected 5V, got 4V, limits 4.9V to 5.1V");
    return Data;
}

class TrendPictureTest : public testing::Test {
  protected:
    void Draw(uint32_t Shown = 3) {
        // QImage does not initialise its pixels, so what a test reads must have been written by
        // DrawTrend.
        Image = QImage(kWidth, kHeight, QImage::Format_RGB32);
        DrawTrend(Image, Data, TTrendView{0, 60}, Shown);
    }
    QRgb At(int32_t X, int32_t Y) const { return Image.pixel(X, Y); }
    // The row of V in the k-th of Count lanes, whose band is 5 +- 0.1 V.
    static int32_t Row(double V, int32_t k, int32_t Count = 2) {
        // The range is that of a 5 +- 0.1 band as long as the readings stay inside it, which 4.81
        // and 5.2 do. k counts the lanes shown, not the relays.
        return ValueY(V, TLaneRange{4.7, 5.3}, TrendLaneBox(kHeight, Count, k));
    }

    TTrendData Data = Minute();
    QImage Image;
};

TEST_F(TrendPictureTest, BandEnvelopeAndMeanInTheRelaysColour) {
    Draw();
    EXPECT_EQ(At(55, Row(5.08, 0)), TrendBandColor(kSkyBlue));
    EXPECT_EQ(At(55, Row(5.0, 0)), TrendMeanColor(kSkyBlue));
    EXPECT_EQ(At(55, Row(5.25, 0)), kTrendBackground) << "above the band, between grid lines";
    EXPECT_EQ(At(55, Row(5.05, 1)), TrendMeanColor(kMagenta));
    EXPECT_EQ(At(55, Row(5.0, 1)), TrendBandColor(kMagenta));
    EXPECT_EQ(TrendMeanColor(kSkyBlue), qRgb(0x00, 0xC0, 0xFF));
    EXPECT_EQ(TrendEnvelopeColor(kSkyBlue), qRgb(0x00, 0x7C, 0xA5));
    EXPECT_EQ(TrendBandColor(kSkyBlue), qRgb(0x00, 0x39, 0x4C));
}

TEST_F(TrendPictureTest, AReadingOutsideItsBandIsRed) {
    Draw();
    // The spike rises from 5.0 to 5.2, and these rows lie on its part above the band's edge at
    // 5.1.
    for (double V : {5.19, 5.15, 5.11}) {
        EXPECT_EQ(At(300, Row(V, 0)), kTrendOutOfBand) << V;
    }
    EXPECT_EQ(At(299, Row(5.15, 0)), kTrendBackground);
    EXPECT_EQ(At(301, Row(5.0, 0)), TrendMeanColor(kSkyBlue)) << "back in the band";
}

TEST_F(TrendPictureTest, AReadingJoinedToNoneIsADot) {
    Draw();
    const int32_t Y = Row(4.81, 1);
    for (int32_t X : {299, 300, 301}) {
        // Three by three pixels round the reading, red because 4.81 is below 4.9. Inside this loop
        // Row is a pixel row and hides the fixture's function of that name.
        for (int32_t Row : {Y - 1, Y, Y + 1}) {
            EXPECT_EQ(At(X, Row), kTrendOutOfBand) << X << ", " << Row;
        }
    }
    EXPECT_EQ(At(298, Y), kTrendBackground);
    EXPECT_EQ(At(299, Y - 2), kTrendBackground);
    EXPECT_EQ(At(301, Y + 2), kTrendBackground);
    EXPECT_EQ(At(301, Row(5.0, 0)), TrendMeanColor(kSkyBlue)) << "a trace's readings stay lines";
}

TEST_F(TrendPictureTest, MarksAcrossTheLanesWithAFlagOnTop) {
    Draw();
    EXPECT_EQ(At(450, 2), TrendMarkColor(tmHalt));
    // 5.25 V is above the band and free of readings, so the mark's line shows there.
    EXPECT_EQ(At(450, Row(5.25, 0)), TrendMarkColor(tmHalt));
    EXPECT_EQ(At(450, Row(5.25, 1)), TrendMarkColor(tmHalt));
    EXPECT_EQ(At(150, 2), TrendMarkColor(tmPause));
    EXPECT_EQ(At(150, Row(5.0, 0)), TrendMeanColor(kSkyBlue)) << "the readings stay on top";
    EXPECT_NE(TrendMarkColor(tmHalt), kTrendOutOfBand);
}

// Label text is grey, drawn smooth: a pixel with its three channels alike and not dark.
bool LabelPixel(QRgb Pixel) {
    return qRed(Pixel) > 0x40 && qRed(Pixel) == qGreen(Pixel) && qGreen(Pixel) == qBlue(Pixel);
}
int32_t LabelPixels(const QImage& Image, const QRect& Where) {
    int32_t Count = 0;
    for (int32_t Y = Where.top(); Y <= Where.bottom(); ++Y) {
        for (int32_t X = Where.left(); X <= Where.right(); ++X) {
            Count += LabelPixel(Image.pixel(X, Y)) ? 1 : 0;
        }
    }
    return Count;
}

TEST_F(TrendPictureTest, VoltGridLinesBehindTheBandAndTheirLabelsAtTheLeft) {
    Draw();
    // 0.6 V over 183 rows: a line each 0.1 V, some 30 rows apart.
    EXPECT_EQ(At(55, Row(5.2, 0)), kTrendVoltGrid);
    EXPECT_EQ(At(55, Row(4.7, 1)), kTrendVoltGrid) << "the lowest, on the lane's last row";
    EXPECT_EQ(At(55, Row(4.9, 0)), TrendBandColor(kSkyBlue)) << "the band over its line";
    EXPECT_EQ(At(55, Row(4.85, 0)), kTrendBackground) << "no line between the ticks";
    for (double V : {4.8, 5.2}) {
        const QRect Label(2, Row(V, 0) - 5, 40, 11);
        EXPECT_GT(LabelPixels(Image, Label), 10) << V;
        EXPECT_EQ(LabelPixels(Image, Label.translated(200, 0)), 0) << "only at the left";
    }
}

// Far out of its band, under the lane's name or by its label at the left: drawn at its value,
// clear of the lane's edge, over the texts.
TEST_F(TrendPictureTest, AReadingFarOutsideItsBandIsDrawnAtItsValue) {
    struct TCase {
        double Reading;
        int32_t X;
        bool High;
    };
    // A short lane, where the name's rows and the labels' take much of it.
    constexpr int32_t kShort = 100;
    const TCase Cases[] = {{0.0, 300, false}, {12.0, 40, true}, {0.0, 4, false}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Reading);
        Data.Begin({TTrendLane{"PS1", kSkyBlue, {TTrendBand{0, 5, 0.1}}}});
        for (int k = 0; k < 600; ++k) {
            Data.Add(k * 0.1 + 0.05, {k == Case.X ? Case.Reading : 5.0}, 1);
        }
        Image = QImage(kWidth, kShort, QImage::Format_RGB32);
        DrawTrend(Image, Data, TTrendView{0, 60}, 1);
        const TLaneBox Box = TrendLaneBox(kShort, 1, 0);
        const int32_t Bottom = Box.Top + Box.Height - 1;
        int32_t Highest = -1;
        int32_t Lowest = -1;
        for (int32_t Y = Box.Top; Y <= Bottom; ++Y) {
            if (At(Case.X, Y) == kTrendOutOfBand) {
                Highest = Highest < 0 ? Y : Highest;
                Lowest = Y;
            }
        }
        ASSERT_GE(Highest, 0);
        const int32_t Far = Case.High ? Highest - Box.Top : Bottom - Lowest;
        EXPECT_LT(Far, Box.Height / 8) << "near the lane's edge";
        EXPECT_GT(Far, 3) << "not pressed into it";
        for (int32_t Y = Highest; Y <= Lowest; ++Y) {
            ASSERT_EQ(At(Case.X, Y), kTrendOutOfBand) << Y << ": no text over it";
        }
    }
}

TEST_F(TrendPictureTest, FlagsThatMeetStackAndTheRunsEndIsMarked) {
    Data.Mark(45.02, tmResume, "Run time kept, the cycle starts again");
    Data.Mark(60, tmEnd, "by the operator");
    Draw();
    EXPECT_EQ(At(450, 2), TrendMarkColor(tmHalt));
    EXPECT_EQ(At(450, kTrendMarkStrip + 2), TrendMarkColor(tmResume)) << "a row down";
    EXPECT_EQ(At(450, Row(5.25, 1)), TrendMarkColor(tmResume)) << "the later line on top";
    EXPECT_EQ(At(599, 2), TrendMarkColor(tmEnd)) << "its flag left of the line at the end";
    EXPECT_EQ(At(599, Row(5.25, 0)), TrendMarkColor(tmEnd));
    EXPECT_EQ(At(560, 2), kTrendBackground) << "a flag no wider than its word";
}

TEST_F(TrendPictureTest, TheTimeLabelsStayInsideThePicture) {
    Image = QImage(kWidth, kHeight, QImage::Format_RGB32);
    // Lines each 10 s: the one at 1:00 stands in column 594.
    DrawTrend(Image, Data, TTrendView{0.6, 60}, 3);
    const int32_t AxisTop = kHeight - kTrendAxisHeight;
    EXPECT_GT(LabelPixels(Image, QRect(550, AxisTop, 44, kTrendAxisHeight)), 20)
        << "the last label pulled in left of its line";
    EXPECT_EQ(LabelPixels(Image, QRect(kWidth - 2, AxisTop, 2, kTrendAxisHeight)), 0);
    EXPECT_GT(LabelPixels(Image, QRect(97, AxisTop, 44, kTrendAxisHeight)), 20)
        << "the one at 0:00:10 right of its line";
}

TEST_F(TrendPictureTest, AnOpenRelayLeavesAGapAndAHiddenLaneIsLeftOut) {
    Draw();
    EXPECT_EQ(At(199, Row(5.05, 1)), TrendMeanColor(kMagenta));
    // Columns inside the gap, clear of its ends and of the dot round 300. 5.05 lies within the
    // band, so the band's colour is what remains once the mean line is missing.
    for (int32_t X : {201, 305, 398}) {
        EXPECT_EQ(At(X, Row(5.05, 1)), TrendBandColor(kMagenta)) << X;
    }
    EXPECT_EQ(At(401, Row(5.05, 1)), TrendMeanColor(kMagenta));

    // Bit 1 alone is PS2, which then becomes lane 0 of 1.
    Draw(2);
    EXPECT_EQ(At(55, Row(5.05, 0, 1)), TrendMeanColor(kMagenta)) << "PS2 alone fills the height";
    for (int32_t Y = 0; Y < kHeight; ++Y) {
        // The mean line of PS1 would run across the width, so looking at one column in seven is
        // enough to find it.
        for (int32_t X = 0; X < kWidth; X += 7) {
            ASSERT_NE(At(X, Y), TrendMeanColor(kSkyBlue)) << X << ", " << Y;
        }
    }
}

// A log holds no tolerance: its target is a line and nothing is judged out of band.
TEST_F(TrendPictureTest, WithoutAToleranceTheTargetIsALineAndNothingIsRed) {
    Data.Begin({TTrendLane{"PS1", kSkyBlue, {TTrendBand{0, 12, std::nullopt}}}}, false);
    Data.Add(10, {11.0}, 1);
    Data.Add(50, {13.0}, 1);
    // The two readings are 40 s apart; with no limit on the joining time they still make one line.
    Data.SetJoinSecs(INFINITY);
    Draw();
    // Readings from 11 to 13 with a tenth of their spread, 0.2, added at each end.
    const TLaneRange Range{10.8, 13.2};
    const TLaneBox Box = TrendLaneBox(kHeight, 1, 0);
    // Column 30 is before the first reading at column 100, so the target line is alone there.
    EXPECT_EQ(At(30, ValueY(12, Range, Box)), TrendBandColor(kSkyBlue));
    EXPECT_EQ(At(100, ValueY(11, Range, Box)), TrendMeanColor(kSkyBlue));
    EXPECT_EQ(At(500, ValueY(13, Range, Box)), TrendMeanColor(kSkyBlue));
    int32_t Joined = 0;
    // Column 300 lies between the readings at 100 and 500. The joining line must cross it
    // somewhere between their rows, and the loop leaves the exact row open; it starts at 13 V
    // because higher voltages have smaller row numbers.
    for (int32_t Y = ValueY(13, Range, Box); Y <= ValueY(11, Range, Box); ++Y) {
        Joined += At(300, Y) == TrendMeanColor(kSkyBlue) ? 1 : 0;
    }
    EXPECT_GT(Joined, 0) << "the rows joined, however far apart";
    for (int32_t Y = 0; Y < kHeight; ++Y) {
        for (int32_t X = 0; X < kWidth; ++X) {
            ASSERT_NE(At(X, Y), kTrendOutOfBand) << X << ", " << Y;
        }
    }
}

// Paper's picture is the window's with each colour swapped for paper's: every pixel of one
// colour on screen has one colour on paper (the lane's name and its volt labels at the left
// apart: their edges are blended, and paper leaves the volt labels to the page's own text).
TEST_F(TrendPictureTest, OnPaperEachOfTheWindowsColoursHasOneOfPapers) {
    Draw();
    const QImage Screen = Image;
    DrawTrend(Image, Data, TTrendView{0, 60}, 3, kPaperTrendPalette);
    std::map<QRgb, std::set<QRgb>> Paper;
    for (int32_t k = 0; k < 2; ++k) {
        const TLaneBox Box = TrendLaneBox(kHeight, 2, k);
        for (int32_t Y = Box.Top + 16; Y < Box.Top + Box.Height; ++Y) {
            for (int32_t X = 200; X < kWidth; ++X) {
                Paper[Screen.pixel(X, Y)].insert(At(X, Y));
            }
        }
    }
    const std::pair<QRgb, QRgb> Swaps[] = {
        {kTrendBackground, 0xffffffff},
        {TrendBandColor(kSkyBlue), TrendBandColor(kSkyBlue, kPaperTrendPalette)},
        {TrendMeanColor(kMagenta), TrendMeanColor(kMagenta, kPaperTrendPalette)},
        {kTrendOutOfBand, kPaperTrendPalette.OutOfBand},
        {TrendMarkColor(tmHalt), TrendMarkColor(tmHalt, kPaperTrendPalette)},
        {kTrendGrid, kPaperTrendPalette.Grid},
    };
    for (const auto& [Window, OnPaper] : Swaps) {
        EXPECT_EQ(Paper.at(Window), std::set<QRgb>{OnPaper}) << std::hex << Window;
    }
    for (const auto& [Window, OnPaper] : Paper) {
        EXPECT_EQ(OnPaper.size(), 1u) << std::hex << Window;
    }
    EXPECT_EQ(TrendBandColor(kSkyBlue, kPaperTrendPalette), qRgb(0xC7, 0xF2, 0xFF));
    EXPECT_EQ(TrendMeanColor(kSkyBlue, kPaperTrendPalette), qRgb(0x00, 0x86, 0xB2));
}

}  // namespace
}  // namespace quillon
