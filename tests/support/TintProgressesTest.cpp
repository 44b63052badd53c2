/*
 * Checks a tinted progress bar on three levels: the mixing of colours, the properties with their
 * clamping and repaint rules, and the pixels it draws. The picture tests share a fixture whose bar
 * has a black background; they set size and values, render through Picture and compare single
 * pixels, so black inside the frame means "not filled". Only the repaint test shows its bar and
 * runs the event loop. A TColor holds blue in its third byte and red in the lowest, while image
 * pixels are 0xRRGGBB, so 0xFF0000 as a tint appears as 0x0000FF in a picture.
 */
#include "support/TintProgresses.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "support/QtColors.h"

namespace quillon {
namespace {

QImage Picture(const TTintProgress& bar) {
    QImage image(bar.width(), bar.height(), QImage::Format_RGB32);
    // Magenta is none of the expected colours, so a pixel that PaintTo leaves out cannot pass for
    // background or fill.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    bar.PaintTo(painter);
    return image;
}

// Pixels read from an RGB32 image have 0xFF in the top byte, and the comparisons of whole pixels
// need the same from ToQRgb. Comparisons with literals mask that byte off instead.
QRgb Rgb(TColor c) {
    return ToQRgb(c);
}

// F is the share of B: 0 gives A and 1 gives B. A third of the way from 0xFF to 0 leaves 255 * 2/3
// = 170, which is 0xAA.
TEST(BlendColor, MixesEachByteHalfToEven) {
    struct TCase {
        TColor A, B;
        float F;
        TColor Expected;
    };
    const TCase cases[] = {
        {0xFF0000, 0xFFFFFF, 0.5f, 0xFF8080},  // 127.5 goes to the even 128
        {0xFF0000, 0x000000, 0.33333334f, 0xAA0000},
        {0xFF0000, 0x000000, 0.6666667f, 0x550000},
        {0x0000FF, 0x00FF00, 0.0f, 0x0000FF},
        {0x0000FF, 0x00FF00, 1.0f, 0x00FF00},
        {0x030201, 0x030201, 0.25f, 0x030201},
        {0xFF123456, 0x00000000, 0.0f, 0x123456},  // the top byte is always 0
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(BlendColor(c.A, c.B, c.F), c.Expected) << std::hex << c.A << " " << c.B;
    }
}

TEST(TintProgress, StartsWithItsDefaults) {
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::black);
    parent.setPalette(palette);
    // Declared after its parent, the bar is destroyed first and detaches itself. In the other
    // order the parent would delete a child that lives on the stack.
    TTintProgress bar(&parent);
    EXPECT_EQ(bar.width(), 150);
    EXPECT_EQ(bar.height(), bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.Orientation(), toRight);
    EXPECT_EQ(bar.BorderWidth(), 1);
    EXPECT_EQ(bar.Tint(), 0xFF0000u);
    EXPECT_EQ(bar.Color(), clBlack);  // taken over from the parent
}

TEST(TintProgress, PositionIsClampedOnWriteOnly) {
    TTintProgress bar;
    bar.SetPosition(150);
    EXPECT_EQ(bar.Position(), 100);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
    bar.SetPosition(80);
    // Moving a limit leaves the stored position alone: 80 stays above the new Max until the next
    // SetPosition.
    bar.SetMax(50);
    EXPECT_EQ(bar.Position(), 80);
    bar.SetMin(60);
    bar.SetPosition(10);  // below Min gives Min, and only otherwise is Max looked at
    EXPECT_EQ(bar.Position(), 60);
    // The limits are now crossed, Min 60 and Max 50. 70 is not below Min, so Max applies and the
    // result ends up under Min.
    bar.SetPosition(70);
    EXPECT_EQ(bar.Position(), 50);
}

TEST(TintProgress, SystemTintIsStoredResolved) {
    TTintProgress bar;
    bar.SetTint(clBtnFace);
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(bar.Tint(), FromQColor(face));
    // A zero top byte shows that a plain colour comes back, not the system colour constant that
    // was written.
    EXPECT_EQ(bar.Tint() >> 24, 0u);
}

// Counts paint events and passes each one on, so the bar still draws as usual.
class TCountingBar : public TTintProgress {
  public:
    int Paints = 0;

  protected:
    void paintEvent(QPaintEvent* event) override {
        ++Paints;
        TTintProgress::paintEvent(event);
    }
};

TEST(TintProgress, RepaintsOnlyWhenAWriteChangesSomething) {
    TCountingBar bar;
    bar.show();
    // Delivers the paints caused by show() now; left pending, they would be counted against the
    // first write below.
    QApplication::processEvents();
    // Qt merges pending update requests and delivers them from processEvents, so a write that asks
    // for a repaint counts as 1 and one that asks for nothing as 0.
    const auto paintsAfter = [&bar](const auto& write) {
        bar.Paints = 0;
        write();
        QApplication::processEvents();
        return bar.Paints;
    };
    // These six writes repeat the values a new bar has, so they depend on the defaults checked in
    // StartsWithItsDefaults.
    EXPECT_EQ(paintsAfter([&] { bar.SetPosition(0); }), 0);
    EXPECT_EQ(paintsAfter([&] { bar.SetPosition(-3); }), 0);  // clamps to the current 0
    EXPECT_EQ(paintsAfter([&] { bar.SetTint(clBlue); }), 0);
    EXPECT_EQ(paintsAfter([&] { bar.SetMax(100); }), 0);
    EXPECT_EQ(paintsAfter([&] { bar.SetBorderWidth(1); }), 0);
    EXPECT_EQ(paintsAfter([&] { bar.SetOrientation(toRight); }), 0);
    EXPECT_EQ(paintsAfter([&] { bar.SetPosition(7); }), 1);
    EXPECT_EQ(paintsAfter([&] { bar.SetTint(clLime); }), 1);
    EXPECT_EQ(paintsAfter([&] { bar.SetMin(-1); }), 1);
    EXPECT_EQ(paintsAfter([&] { bar.SetMax(90); }), 1);
    EXPECT_EQ(paintsAfter([&] { bar.SetBorderWidth(2); }), 1);
    EXPECT_EQ(paintsAfter([&] { bar.SetOrientation(toUp); }), 1);
}

// Each test gets a new bar with default limits, blue tint and a border of 1. Against black even
// the darkest fill line, 0x000055, can be told from the background.
class TintProgressPicture : public testing::Test {
  protected:
    void SetUp() override { Bar.SetColor(clBlack); }
    TTintProgress Bar;
};

TEST_F(TintProgressPicture, FrameRingsAreSunken) {
    Bar.resize(10, 6);
    const QImage one = Picture(Bar);
    const QRgb shadow = Rgb(clBtnShadow), light = Rgb(clBtnHighlight), face = Rgb(clBtnFace);
    // Shadow runs along the top and left, highlight along the bottom and right. The loops stop
    // short of (9, 0) and (0, 5), the two corners where they meet, which take the face colour.
    for (int x = 0; x <= 8; ++x) {
        EXPECT_EQ(one.pixel(x, 0), shadow) << x;
    }
    EXPECT_EQ(one.pixel(9, 0), face);
    for (int y = 1; y <= 4; ++y) {
        EXPECT_EQ(one.pixel(0, y), shadow) << y;
        EXPECT_EQ(one.pixel(9, y), light) << y;
    }
    EXPECT_EQ(one.pixel(0, 5), face);
    for (int x = 1; x <= 9; ++x) {
        EXPECT_EQ(one.pixel(x, 5), light) << x;
    }
    EXPECT_EQ(one.pixel(1, 1), Rgb(clBlack));

    // The second ring lies one pixel further in, over x 1..8 and y 1..4, so its face-coloured
    // corners are (8, 1) and (1, 4).
    Bar.SetBorderWidth(2);
    const QImage two = Picture(Bar);
    EXPECT_EQ(two.pixel(1, 1), shadow);
    EXPECT_EQ(two.pixel(7, 1), shadow);
    EXPECT_EQ(two.pixel(8, 1), face);
    EXPECT_EQ(two.pixel(1, 4), face);
    EXPECT_EQ(two.pixel(8, 4), light);
    EXPECT_EQ(two.pixel(2, 2), Rgb(clBlack));
    EXPECT_EQ(two.pixel(9, 0), face);  // the outer ring is unchanged

    Bar.SetBorderWidth(0);
    const QImage none = Picture(Bar);
    for (QPoint p : {QPoint(0, 0), QPoint(9, 0), QPoint(0, 5), QPoint(9, 5)}) {
        EXPECT_EQ(none.pixel(p), Rgb(clBlack));
    }
}

TEST_F(TintProgressPicture, GradientAcrossTheBarLooksLikeALitTube) {
    Bar.resize(30, 23);  // inner thickness 21: lines 0..20, a quarter at 5
    Bar.SetPosition(100);
    const QImage image = Picture(Bar);
    // Line i is row 1 + i because the frame takes row 0. The mask drops the 0xFF top byte.
    const auto line = [&image](int i) { return image.pixel(10, 1 + i) & 0xFFFFFF; };
    EXPECT_EQ(line(0), 0x0000FFu);
    EXPECT_EQ(line(1), 0x3333FFu);  // a fifth of the way to white
    EXPECT_EQ(line(5), 0xFFFFFFu);
    EXPECT_EQ(line(10), 0x0000FFu);
    EXPECT_EQ(line(15), 0x0000AAu);
    EXPECT_EQ(line(20), 0x000055u);
    for (int i = 11; i <= 20; ++i) {
        EXPECT_LT(line(i), line(i - 1)) << i;  // darker toward the far side
    }
    for (int x = 1; x <= 28; ++x) {
        EXPECT_EQ(image.pixel(x, 6) & 0xFFFFFF, 0xFFFFFFu) << x;  // each line runs the length
    }
}

TEST_F(TintProgressPicture, FillLengthNeverEmptyNorFullInBetween) {
    Bar.resize(102, 10);  // inner length 100
    Bar.SetMax(1000);
    struct TCase {
        int32_t Position;
        int32_t Filled;
    };
    // Halves go to even: 0.5 to 0 (raised to 1), 98.5 to 98, 99.5 to 100 (lowered to 99).
    for (const TCase& c : {TCase{0, 0}, TCase{1, 1}, TCase{5, 1}, TCase{500, 50}, TCase{985, 98},
                           TCase{995, 99}, TCase{999, 99}, TCase{1000, 100}}) {
        Bar.SetPosition(c.Position);
        const QImage image = Picture(Bar);
        int32_t filled = 0;
        // Row 1 is the first fill line and has the pure tint, so a pixel there is black only where
        // nothing is filled.
        for (int x = 1; x <= 100; ++x) {
            filled += image.pixel(x, 1) != Rgb(clBlack) ? 1 : 0;
        }
        EXPECT_EQ(filled, c.Filled) << c.Position;
    }
}

TEST_F(TintProgressPicture, WideRangesDoNotOverflow) {
    Bar.resize(102, 10);
    Bar.SetMax(2'000'000'000);
    // 1'500'000'000 times the inner length of 100 is far past 32 bits. Three quarters of 100 gives
    // 75 pixels, columns 1 to 75.
    Bar.SetPosition(1'500'000'000);
    const QImage image = Picture(Bar);
    EXPECT_NE(image.pixel(75, 1), Rgb(clBlack));
    EXPECT_EQ(image.pixel(76, 1), Rgb(clBlack));
}

TEST_F(TintProgressPicture, EachOrientationFillsFromItsOwnEdge) {
    struct TCase {
        TOrientation Orientation;
        QPoint Filled, Empty;
        QPoint TintLine, FarLine;  // first and last line across the thickness
    };
    // 22 x 22 inside one ring: inner 1..20 both ways; position 25 of 100 gives 5 pixels.
    const TCase cases[] = {
        {toRight, {5, 10}, {6, 10}, {3, 1}, {3, 20}},
        {toLeft, {16, 10}, {15, 10}, {18, 1}, {18, 20}},
        {toDown, {10, 5}, {10, 6}, {1, 3}, {20, 3}},
        {toUp, {10, 16}, {10, 15}, {1, 18}, {20, 18}},
    };
    Bar.resize(22, 22);
    Bar.SetPosition(25);
    for (const TCase& c : cases) {
        Bar.SetOrientation(c.Orientation);
        const QImage image = Picture(Bar);
        EXPECT_NE(image.pixel(c.Filled), Rgb(clBlack)) << int(c.Orientation);
        EXPECT_EQ(image.pixel(c.Empty), Rgb(clBlack)) << int(c.Orientation);
        EXPECT_EQ(image.pixel(c.TintLine), Rgb(clBlue)) << int(c.Orientation);
        EXPECT_EQ(image.pixel(c.FarLine) & 0xFFFFFF, 0x000055u) << int(c.Orientation);
    }
}

TEST_F(TintProgressPicture, NoInnerLengthDrawsNoFill) {
    // The frame uses up both pixels each way. The rule that a started bar shows at least one pixel
    // must not put fill over it.
    Bar.resize(2, 2);
    Bar.SetPosition(50);
    const QImage image = Picture(Bar);
    EXPECT_EQ(image.pixel(0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(image.pixel(1, 1), Rgb(clBtnHighlight));
    // The inner length is 10, so position 50 fills columns 1 to 5 and x 3 lies inside.
    Bar.resize(12, 3);  // thickness of one pixel: that line takes the tint
    EXPECT_EQ(Picture(Bar).pixel(3, 1), Rgb(clBlue));
}

}  // namespace
}  // namespace quillon
