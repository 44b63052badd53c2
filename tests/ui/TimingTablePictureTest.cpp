/*
 * Draws timing tables into bitmaps and judges them by their pixels, with no window involved. Texts
 * makes the strings, DrawTimingTable puts them on a FreshBitmap, and Ink counts what differs from
 * the table's face. The second argument of DrawTimingTable is the texts already in the picture; {}
 * stands for a blank one, so a full draw and a step from one table to the next take the same path.
 * ChangedCells is checked on its own for the rectangle that such a step has to cover.
 */
#include "ui/TimingTablePicture.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/QtColors.h"

namespace quillon {
namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Pixel words as GetPixel reports them, $00RRGGBB.
int32_t Rgb(TColor c) {
    // A TColor may name a system colour, so it is resolved before its channels are taken. Red sits
    // in its low byte: 0xFFC000 becomes the pixel word 0x00C0FF.
    const TColor plain = ResolveColor(c);
    return static_cast<int32_t>((RedOf(plain) << 16) | (GreenOf(plain) << 8) | BlueOf(plain));
}

// A bitmap as the window makes it: the paint box's size, filled with the table's face.
std::unique_ptr<TScanBitmap> FreshBitmap() {
    auto bitmap = std::make_unique<TScanBitmap>();
    // Nothing fills the bitmap after SetSize, so the face colour has to be set as the brush first.
    // With another background, Ink would count blank pixels as text.
    bitmap->Canvas().SetBrushColor(kTableFace);
    bitmap->SetSize(321, 145);
    return bitmap;
}

// Pixels inside rect that are not the face: the ink of a text.
int32_t Ink(TScanBitmap& bitmap, const TRect& rect) {
    // Right and Bottom are exclusive, so {320, 0, 321, 145} is a single column of pixels. Blended
    // edge pixels of a glyph count as well.
    int32_t ink = 0;
    for (int32_t y = rect.Top; y < rect.Bottom; ++y) {
        for (int32_t x = rect.Left; x < rect.Right; ++x) {
            ink += bitmap.GetPixel(x, y) != Rgb(kTableFace) ? 1 : 0;
        }
    }
    return ink;
}

// One voltage goes to all channels, so two tables of the same run differ in the fifth column
// alone, and there only if the three decimals differ.
TTableTexts Texts(int32_t psCount, bool running, double volts = 5.0) {
    TTestPlan plan;
    plan.PSMAX = kRelayCount;
    plan.PSCount = psCount;
    std::array<double, kChannelCount> readings{};
    readings.fill(volts);
    return TimingTableTexts(plan, running, readings, kUs);
}

// Ink in every cell of the header and relay rows up to the column count, nowhere else.
void ExpectCells(TScanBitmap& bitmap, int32_t rows, int32_t columns) {
    // rows includes the header, so six relays make 7. The comparison works both ways: a missing
    // text fails, and so does ink in a cell that should be blank.
    for (int32_t row = 0; row < kTableRows; ++row) {
        for (int32_t column = 0; column < kTableColumns; ++column) {
            EXPECT_EQ(Ink(bitmap, CellRect(row, column)) > 0, row < rows && column < columns)
                << "row " << row << ", column " << column;
        }
    }
    // Five cells of 64 pixels end at 320 and nine of 16 end at 144, so the bitmap's last column
    // and last row belong to no cell.
    EXPECT_EQ(Ink(bitmap, {320, 0, 321, 145}), 0) << "right of the grid";
    EXPECT_EQ(Ink(bitmap, {0, 144, 321, 145}), 0) << "below the grid";
}

TEST(TimingTablePicture, DefaultPlanOutsideARun) {
    auto bitmap = FreshBitmap();
    DrawTimingTable(*bitmap, {}, Texts(6, false));
    ExpectCells(*bitmap, 7, 4);
}

TEST(TimingTablePicture, ARunAddsTheFifthColumn) {
    for (int32_t relays : {1, 6, 8}) {
        SCOPED_TRACE(relays);
        auto bitmap = FreshBitmap();
        DrawTimingTable(*bitmap, {}, Texts(relays, true));
        ExpectCells(*bitmap, relays + 1, 5);
    }
}

TEST(TimingTablePicture, TextsAreCentredAtTheTopOfTheirCellsInTheTextColour) {
    auto bitmap = FreshBitmap();
    // Starting values no pixel can have: if nothing was drawn, right stays at -1 and the ASSERT_GE
    // stops the test before the margins are compared.
    DrawTimingTable(*bitmap, {}, Texts(6, false));
    // "Relay" in the first header cell.
    int32_t left = kCellWidth, right = -1, top = kCellHeight, stems = 0;
    for (int32_t y = 0; y < kCellHeight; ++y) {
        for (int32_t x = 0; x < kCellWidth; ++x) {
            const int32_t pixel = bitmap->GetPixel(x, y);
            if (pixel != Rgb(kTableFace)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
            // Smoothed glyph edges are blends of text and face, so one pixel in the pure text
            // colour is enough.
            stems += pixel == Rgb(clBtnText) ? 1 : 0;
        }
    }
    ASSERT_GE(right, left);
    // Compares the margins on both sides: ink from 18 to 45 in a 64-pixel cell leaves 18 and 63 -
    // 45 = 18. Two pixels are allowed for rounding and the glyphs' own spacing.
    EXPECT_LE(std::abs(left - (kCellWidth - 1 - right)), 2) << left << ".." << right;
    EXPECT_LT(top, kCellHeight / 2);
    EXPECT_GT(stems, 0);
}

TEST(TimingTablePicture, AWideTextIsCutAtItsCellsEdges) {
    TTableTexts narrow = Texts(6, false);
    TTableTexts wide = narrow;
    wide[1][0] = QString(15, u'W');
    auto withNarrow = FreshBitmap();
    auto withWide = FreshBitmap();
    DrawTimingTable(*withNarrow, {}, narrow);
    DrawTimingTable(*withWide, {}, wide);
    // It overhangs both edges of its cell, and the neighbour is as it was.
    EXPECT_GT(Ink(*withWide, {0, 16, 3, 32}), 0);
    EXPECT_GT(Ink(*withWide, {61, 16, 64, 32}), 0);
    // copy takes a width and height, not a right and bottom edge. The three pieces, right of the
    // cell, above it and below it, make up the rest of the 321 by 145 picture.
    EXPECT_EQ(withWide->Image().copy(64, 0, 257, 145), withNarrow->Image().copy(64, 0, 257, 145));
    EXPECT_EQ(withWide->Image().copy(0, 0, 64, 16), withNarrow->Image().copy(0, 0, 64, 16));
    EXPECT_EQ(withWide->Image().copy(0, 32, 64, 113), withNarrow->Image().copy(0, 32, 64, 113));
}

// Drawing only the cells that changed leaves the same picture as drawing the new table afresh.
TEST(TimingTablePicture, ChangedCellsGiveTheWholeTablesPicture) {
    TTableTexts renamed = Texts(6, false);
    renamed[2][0] = "Fan";
    const struct {
        const char* What;
        TTableTexts From, To;
    } cases[] = {
        {"a run starts", Texts(6, false), Texts(6, true)},
        {"readings change", Texts(8, true, 5.0), Texts(8, true, 4.987)},
        {"the run ends", Texts(8, true), Texts(8, false)},
        {"fewer relays", Texts(6, false), Texts(3, false)},
        {"more relays", Texts(3, true), Texts(8, true)},
        {"a name changes", Texts(6, false), renamed},
    };
    for (const auto& c : cases) {
        auto step = FreshBitmap();
        DrawTimingTable(*step, {}, c.From);
        // This draw has to wipe as well as write: when the run ends or relays drop out, cells
        // filled by the first draw must return to the face.
        DrawTimingTable(*step, c.From, c.To);
        auto afresh = FreshBitmap();
        DrawTimingTable(*afresh, {}, c.To);
        EXPECT_TRUE(step->Image() == afresh->Image()) << c.What;
    }
}

TEST(TimingTablePicture, ChangedCellsBoundTheCellsToDrawAgain) {
    const auto area = [](const TTableTexts& from, const TTableTexts& to) {
        const TRect r = ChangedCells(from, to);
        return std::vector<int32_t>{r.Left, r.Top, r.Right, r.Bottom};
    };
    // Five texts to a row, the last one empty, against rows of four: different data, but the same
    // picture.
    TTableTexts emptyFifth = Texts(6, false);
    for (std::vector<QString>& row : emptyFifth) {
        row.emplace_back();
    }
    using TArea = std::vector<int32_t>;
    EXPECT_EQ(area(Texts(8, true), Texts(8, true)), (TArea{0, 0, 0, 0}));
    // Only the readings change, from 5.000 to 5.001: column 4 spans 256 to 320, and the header row
    // above y = 16 keeps its V.
    EXPECT_EQ(area(Texts(8, true, 5.0), Texts(8, true, 5.001)), (TArea{256, 16, 320, 144}));
    EXPECT_EQ(area(Texts(6, false), Texts(6, true)), (TArea{256, 0, 320, 112}));
    // Relays 4 to 6 go, so the area runs from 4 * 16 = 64 to 7 * 16 = 112 over the four columns in
    // use.
    EXPECT_EQ(area(Texts(6, false), Texts(3, false)), (TArea{0, 64, 256, 112}));
    EXPECT_EQ(area(Texts(6, false), emptyFifth), (TArea{0, 0, 0, 0}))
        << "an empty cell looks absent";
    EXPECT_EQ(area({}, Texts(1, false)), (TArea{0, 0, 256, 32}));
}

}  // namespace
}  // namespace quillon
