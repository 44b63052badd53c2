/*
 * Tests a bitmap of 32-bit pixels, first by single pixels and then through its canvas. GetPixel
 * and SetPixel find their pixel through the overridable PixelPtrOrNil and throw where it gives
 * null. SetSize makes a new picture filled with the brush colour, so the tests choose the brush
 * before the size. Several of them guard against addresses that outlive their picture, after a new
 * size or while a copied QImage shares the memory. Canvas colours have red in the low byte, pixels
 * have blue there.
 */
#include "support/ScanBitmaps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <vector>

#include "platform/Exceptions.h"

namespace quillon {
namespace {

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kWhite = 0xFFFFFF;

// Tries all four ways to a pixel: one must answer null, the other three must throw. The text is
// compared for PixelPtr, which is given the same coordinates as the message.
void ExpectOffBitmap(TScanBitmap& bitmap, int32_t x, int32_t y, const std::string& message) {
    EXPECT_EQ(bitmap.PixelPtrOrNil(x, y), nullptr);
    try {
        bitmap.PixelPtr(x, y);
        ADD_FAILURE() << "no exception for " << message;
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_THROW(bitmap.GetPixel(x, y), Exception);
    EXPECT_THROW(bitmap.SetPixel(x, y, 0), Exception);
}

TEST(ScanBitmap, NewBitmapIsEmptyAndEveryLookUpFails) {
    TScanBitmap bitmap;
    EXPECT_EQ(bitmap.BitsPerPixel(), 32);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    ExpectOffBitmap(bitmap, 0, 0, "Pixel (0,0) is off the bitmap.");
}

TEST(ScanBitmap, EdgesOfTheBitmap) {
    TScanBitmap bitmap;
    // Columns run from 0 to 6 and rows from 0 to 4. The failing look-ups below cross one side each
    // and keep the other coordinate in range, so a missing check on one side can't hide behind
    // another.
    bitmap.SetSize(7, 5);
    EXPECT_NE(bitmap.PixelPtrOrNil(6, 4), nullptr);
    EXPECT_NE(bitmap.PixelPtrOrNil(0, 0), nullptr);
    ExpectOffBitmap(bitmap, 7, 0, "Pixel (7,0) is off the bitmap.");
    ExpectOffBitmap(bitmap, 0, 5, "Pixel (0,5) is off the bitmap.");
    ExpectOffBitmap(bitmap, -1, 0, "Pixel (-1,0) is off the bitmap.");
    ExpectOffBitmap(bitmap, 5, -1, "Pixel (5,-1) is off the bitmap.");
}

TEST(ScanBitmap, SetPixelKeepsAllBitsGetPixelClearsTheTopByte) {
    TScanBitmap bitmap;
    bitmap.SetSize(4, 3);
    bitmap.SetPixel(2, 1, 0x12345678);
    EXPECT_EQ(bitmap.GetPixel(2, 1), 0x345678);
    EXPECT_EQ(*bitmap.PixelPtr(2, 1), 0x12345678u);
    // At four bytes a pixel, byte 8 begins the pixel in column 2.
    EXPECT_EQ(bitmap.Image().scanLine(1)[8], 0x78);  // blue byte first in memory
}

TEST(ScanBitmap, PixelWordIsRedGreenBlueWithBlueLow) {
    TScanBitmap bitmap;
    bitmap.Canvas().SetBrushColor(0x112233);  // $00BBGGRR: red 0x33, blue 0x11
    // The fill swaps the outer bytes of the brush colour: 0x112233 becomes the pixel 0x332211.
    // Image().pixel adds the opaque 0xFF on top.
    bitmap.SetSize(3, 3);
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0x332211);
    EXPECT_EQ(bitmap.Image().pixel(1, 1), 0xFF332211u);
}

// Tells whether p lies in the bitmap's present pixel memory. constBits is used because it never
// detaches a shared image, which would move the memory under test. The size is divided by 4 since
// the pointers count 32-bit words.
bool PointsInto(const TScanBitmap& bitmap, const uint32_t* p) {
    const auto* begin = reinterpret_cast<const uint32_t*>(bitmap.Image().constBits());
    return p >= begin && p < begin + bitmap.Image().sizeInBytes() / 4;
}

TEST(ScanBitmap, RowCacheFollowsEveryNewPixelMemory) {
    struct TCase {
        int32_t Width, Height;
    };
    TScanBitmap bitmap;
    bitmap.SetSize(10, 8);
    // Uses the first picture before it is replaced, so that an address kept from it would be
    // caught in the loop.
    bitmap.SetPixel(9, 7, 1);
    // Same height and a new width, a new height, and the same size again: each a new memory.
    for (const TCase& c : {TCase{20, 8}, TCase{20, 30}, TCase{20, 30}, TCase{3, 30}}) {
        bitmap.SetSize(c.Width, c.Height);
        for (int32_t y : {0, c.Height / 2, c.Height - 1}) {
            uint32_t* p = bitmap.PixelPtr(c.Width - 1, y);
            EXPECT_TRUE(PointsInto(bitmap, p)) << c.Width << "x" << c.Height << " row " << y;
            // Lying inside the memory is not enough: the address must be that of the last pixel of
            // this very row, so it is worked out again from the image.
            EXPECT_EQ(p, reinterpret_cast<const uint32_t*>(bitmap.Image().constScanLine(y)) +
                             c.Width - 1);
        }
    }
}

TEST(ScanBitmap, WritingAfterTheImageWasCopiedLeavesTheCopyAlone) {
    TScanBitmap bitmap;
    bitmap.Canvas().SetBrushColor(clBlack);
    bitmap.SetSize(4, 4);
    bitmap.SetPixel(1, 1, 0x00FF00);  // rows cached now
    // Copying a QImage only shares the pixels until one side is written to.
    const QImage copy = bitmap.Image();
    // Writing through an address from before the copy would go past Qt's copy-on-write and change
    // both pictures. The bitmap must first get memory of its own, and GetPixel must then read from
    // there.
    bitmap.SetPixel(1, 1, 0x0000FF);
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0x0000FF);
    EXPECT_EQ(copy.pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
}

// A descendant that moves every look-up one pixel to the right.
class TShiftedBitmap : public TScanBitmap {
  public:
    // Column x asks for x + 1, so in a row of three pixels x = 2 asks for column 3 and gets null.
    uint32_t* PixelPtrOrNil(int32_t x, int32_t y) override {
        return TScanBitmap::PixelPtrOrNil(x + 1, y);
    }
};

TEST(ScanBitmap, PixelOperationsGoThroughTheOverridablePointerLookUp) {
    TShiftedBitmap bitmap;
    bitmap.Canvas().SetBrushColor(clBlack);
    bitmap.SetSize(3, 1);
    bitmap.SetPixel(0, 0, 0x123456);
    EXPECT_EQ(bitmap.Image().pixel(1, 0) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x123456);
    // Column 2 exists, but the override finds nothing for it; the throw shows that GetPixel heeds
    // the override's answer.
    EXPECT_THROW(bitmap.GetPixel(2, 0), Exception);
}

// Canvas -----------------------------------------------------------------------------------

class CanvasTest : public testing::Test {
  protected:
    // The black brush has to come before SetSize, which paints with it. Calling this again wipes
    // the picture, since even an unchanged size makes a new one.
    void SetUp() override {
        Bitmap.Canvas().SetBrushColor(clBlack);
        Bitmap.SetSize(12, 10);
        Bitmap.Canvas().SetPenColor(clWhite);
    }

    // Collects by rows from the top, each from the left. Expected lists must be in that order, as
    // the vectors are compared item by item.
    std::vector<std::pair<int, int>> WhitePixels() {
        std::vector<std::pair<int, int>> result;
        for (int32_t y = 0; y < Bitmap.Height(); ++y) {
            for (int32_t x = 0; x < Bitmap.Width(); ++x) {
                if (Bitmap.GetPixel(x, y) == kWhite) {
                    result.emplace_back(x, y);
                }
            }
        }
        return result;
    }

    TScanBitmap Bitmap;
};

using Pixels = std::vector<std::pair<int, int>>;

TEST_F(CanvasTest, LinesLeaveOutTheirEndPixelInEveryDirection) {
    struct TCase {
        int X0, Y0, X1, Y1;
        Pixels Expected;
    };
    // The start is drawn and the end is not, so turning a line round shifts its pixels: from 2 to
    // 5 it covers 2, 3 and 4, from 5 to 2 it covers 5, 4 and 3.
    const TCase cases[] = {
        {2, 3, 5, 3, {{2, 3}, {3, 3}, {4, 3}}},
        {5, 3, 2, 3, {{3, 3}, {4, 3}, {5, 3}}},
        {4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}}},
        {4, 4, 4, 1, {{4, 2}, {4, 3}, {4, 4}}},
        {4, 4, 4, 4, {}},
        {-5, 0, 2, 0, {{0, 0}, {1, 0}}},         // clipped on the left
        {10, 9, 40, 9, {{10, 9}, {11, 9}}},      // clipped on the right
        {0, 8, 0, 30, {{0, 8}, {0, 9}}},         // clipped at the bottom
        {12, 0, 12, 9, {}},                      // just right of the bitmap
        {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},  // a slanted line too
    };
    for (const TCase& c : cases) {
        SetUp();
        Bitmap.Canvas().MoveTo(c.X0, c.Y0);
        Bitmap.Canvas().LineTo(c.X1, c.Y1);
        Pixels expected = c.Expected;
        // Sorts by y and then x, the order of WhitePixels, so the table may list pixels in any
        // order.
        std::sort(expected.begin(), expected.end(), [](auto a, auto b) {
            return std::tie(a.second, a.first) < std::tie(b.second, b.first);
        });
        EXPECT_EQ(WhitePixels(), expected) << c.X0 << "," << c.Y0 << " to " << c.X1 << "," << c.Y1;
        // The pen goes to the point asked for even where the line was clipped, such as (40,9) on a
        // bitmap 12 wide, so that a following line starts from the right place.
        EXPECT_EQ(Bitmap.Canvas().PenX(), c.X1);
        EXPECT_EQ(Bitmap.Canvas().PenY(), c.Y1);
    }
}

TEST_F(CanvasTest, PolylineDrawsEveryCornerButTheLastEnd) {
    TCanvas& canvas = Bitmap.Canvas();
    canvas.MoveTo(1, 5);
    canvas.LineTo(3, 5);
    canvas.LineTo(3, 3);
    canvas.LineTo(5, 3);
    canvas.LineTo(5, 5);
    // Each end left out is the start of the next line and gets drawn there; only the last end,
    // (5,5), stays black.
    EXPECT_EQ(WhitePixels(),
              (Pixels{{3, 3}, {4, 3}, {5, 3}, {3, 4}, {5, 4}, {1, 5}, {2, 5}, {3, 5}}));
}

TEST_F(CanvasTest, FillRectExcludesRightAndBottomAndHonoursTheBrush) {
    TCanvas& canvas = Bitmap.Canvas();
    canvas.SetBrushColor(clWhite);
    // The numbers are left, top, right and bottom: columns 2 to 4 and rows 3 to 4 are filled.
    canvas.FillRect({2, 3, 5, 5});
    EXPECT_EQ(WhitePixels(), (Pixels{{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}));
    canvas.SetBrushColor(clLime);
    canvas.SetBrushStyle(bsClear);
    canvas.FillRect({0, 0, 12, 10});
    // With a clear brush the fill paints nothing, although the rectangle covers the whole bitmap.
    EXPECT_EQ(Bitmap.GetPixel(0, 0), kBlack);
    canvas.SetBrushColor(clLime);  // setting a colour makes the brush solid again
    EXPECT_EQ(canvas.BrushStyle(), bsSolid);
    canvas.FillRect({-3, -3, 1, 1});
    EXPECT_EQ(Bitmap.GetPixel(0, 0), 0x00FF00);
    EXPECT_EQ(Bitmap.GetPixel(1, 1), kBlack);
}

TEST_F(CanvasTest, SystemColoursComeFromTheApplicationPalette) {
    // Read from the palette at run time, as system colours differ from one desktop to another.
    const QRgb face = QApplication::palette().color(QPalette::Button).rgb();
    TCanvas& canvas = Bitmap.Canvas();
    canvas.SetBrushColor(clBtnFace);
    canvas.FillRect({0, 0, 1, 1});
    EXPECT_EQ(Bitmap.Image().pixel(0, 0), face);
    Bitmap.SetSize(2, 2);  // a fresh picture takes the brush too
    EXPECT_EQ(Bitmap.Image().pixel(1, 1), face);
}

TEST_F(CanvasTest, TextOutOpaqueFillsTheTextBoxTransparentOnlyDrawsGlyphs) {
    TScanBitmap big;
    big.Canvas().SetBrushColor(clBlack);
    big.SetSize(100, 40);
    TCanvas& canvas = big.Canvas();
    // A space has no ink, so the blue found below can only be the box behind the text.
    const QString space = " ";
    canvas.SetBrushColor(clBlue);
    canvas.TextOut(10, 5, space);
    const int32_t w = canvas.TextWidth(space);
    const int32_t h = canvas.TextHeight(space);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(big.GetPixel(10, 5), 0x0000FF);
    EXPECT_EQ(big.GetPixel(10 + w - 1, 5 + h - 1), 0x0000FF);
    EXPECT_EQ(big.GetPixel(10 + w, 5), kBlack);
    EXPECT_EQ(big.GetPixel(10, 5 + h), kBlack);

    canvas.SetBrushStyle(bsClear);
    canvas.SetFontColor(clWhite);
    canvas.TextOut(40, 5, "WWW");
    int32_t lit = 0;
    for (int32_t y = 0; y < big.Height(); ++y) {
        // Starts at 40 to pass by the blue box drawn before. With the clear brush every pixel that
        // is not black belongs to a glyph and must lie within the measured box.
        for (int32_t x = 40; x < big.Width(); ++x) {
            const bool inBox = x < 40 + canvas.TextWidth("WWW") && y >= 5 && y < 5 + h;
            if (big.GetPixel(x, y) != kBlack) {
                EXPECT_TRUE(inBox) << x << "," << y;
                ++lit;
            }
        }
    }
    // Without this the test would also pass if no text were drawn at all.
    EXPECT_GT(lit, 10);
}

TEST_F(CanvasTest, TextRectClipsToItsRectangle) {
    TScanBitmap big;
    big.Canvas().SetBrushColor(clBlack);
    big.SetSize(100, 40);
    TCanvas& canvas = big.Canvas();
    canvas.SetBrushColor(clBlue);
    canvas.SetFontColor(clWhite);
    // The text starts at (0,0), left of the rectangle, so it is clipping that keeps columns 0 to
    // 19 black.
    canvas.TextRect({20, 0, 30, 20}, 0, 0, "WWWWWWWWWWWW");
    for (int32_t x = 0; x < 100; ++x) {
        const bool inside = x >= 20 && x < 30;
        EXPECT_EQ(big.GetPixel(x, 25), kBlack);
        if (!inside) {
            EXPECT_EQ(big.GetPixel(x, 5), kBlack) << x;
        }
    }
    // The last pixel inside the rectangle has the brush colour, so the fill reaches its far
    // corner.
    EXPECT_EQ(big.GetPixel(29, 19), 0x0000FF);
}

TEST(Bitmap, EmptyBitmapIsNeverPainted) {
    TScanBitmap bitmap;
    // No height means no picture at all, whatever the width. A QPainter can't paint on a null
    // image, so each canvas call below must do nothing.
    bitmap.SetSize(5, 0);
    EXPECT_TRUE(bitmap.Image().isNull());
    TCanvas& canvas = bitmap.Canvas();
    canvas.MoveTo(0, 0);
    canvas.LineTo(4, 0);
    canvas.LineTo(4, 4);
    canvas.LineTo(0, 3);
    canvas.FillRect({0, 0, 5, 5});
    canvas.TextOut(0, 0, "x");
    EXPECT_TRUE(bitmap.Image().isNull());
    // A negative width counts as none, and the height of 7 is given up with it.
    bitmap.SetSize(-4, 7);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);

    QImage target(3, 3, QImage::Format_RGB32);
    target.fill(Qt::red);
    {
        // The inner block ends the painter before the target's pixels are read.
        QPainter painter(&target);
        bitmap.CopyTo(painter, 0, 0);
    }
    EXPECT_EQ(target.pixel(1, 1), QColor(Qt::red).rgb());
}

TEST(Bitmap, CopyToIsAPlainCopyOfThePixels) {
    TScanBitmap bitmap;
    bitmap.Canvas().SetBrushColor(0x102030);
    bitmap.SetSize(4, 2);
    QImage target(6, 4, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        // Put at (1,1), the 4 by 2 picture covers columns 1 to 4 and rows 1 to 2. The last two
        // checks look just right of it and just below it.
        bitmap.CopyTo(painter, 1, 1);
    }
    EXPECT_EQ(target.pixel(1, 1), 0xFF302010u);
    EXPECT_EQ(target.pixel(4, 2), 0xFF302010u);
    EXPECT_EQ(target.pixel(5, 2), 0xFF000000u);
    EXPECT_EQ(target.pixel(1, 3), 0xFF000000u);
}

}  // namespace
}  // namespace quillon
