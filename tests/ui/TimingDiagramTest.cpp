/*
 * Checks the timing diagram from its numbers up to its pixels. The first tests cover the geometry,
 * the rounding of seconds to x and the choice of grid lines; the DiagramPicture tests then draw a
 * plan into a bitmap and read single pixels back. Many of them probe y 3, which at 785 x 200 lies
 * above the first relay's high level at 19, so only background, grid and time line can be there.
 * The last tests compare whole pictures: DrawDiagram against plain step-by-step drawing, and the
 * paper palette against the window's.
 */
#include "ui/TimingDiagram.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/TheseUtils.h"
#include "tests/common/SettledPlan.h"
#include "ui/DiagramTraces.h"

namespace quillon {
namespace {

// Pixel words as GetPixel reports them, $00RRGGBB.
int32_t Rgb(TColor c) {
    // A TColor has its channels in another order than a pixel word: 0xFFC000, PS1's sky blue,
    // reads back as 0x00C0FF. The grid's greens fill only the middle byte and are the same in
    // both, so some tests compare them as plain literals.
    return static_cast<int32_t>((RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c));
}

TEST(DiagramMetrics, StartUpSizeWithSixRelays) {
    // Six relays share the height with one spare row: 200 / 7 gives a pitch of 28, and a third of
    // that, 9, is the amplitude. Relay 0 therefore has its line at 28, low level at 28 + 9 = 37
    // and high level at 28 - 9 = 19.
    const TDiagramMetrics m = GetDiagramMetrics(785, 200, 6, 1800);
    EXPECT_EQ(m.Width, 785);
    EXPECT_EQ(m.Height, 200);
    EXPECT_EQ(m.RowPitch, 28);
    EXPECT_EQ(m.Amplitude, 9);
    EXPECT_EQ(m.PixelsPerSec, static_cast<float>(785.0 / 1800.0));
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(RowLineY(m, i), 28 * (i + 1));
    }
    EXPECT_EQ(LowY(m, 0), 37);
    EXPECT_EQ(HighY(m, 0), 19);
    EXPECT_EQ(SecsToX(600, m.PixelsPerSec), 262);
    EXPECT_EQ(SecsToX(900, m.PixelsPerSec), 393);  // 392.5 in exact arithmetic; the float is above
    EXPECT_EQ(SecsToX(16, m.PixelsPerSec), 7);
}

TEST(DiagramMetrics, DegenerateAreasAndSpans) {
    struct TCase {
        int32_t ClientWidth, BarTop, PSCount, Span;
        int32_t Width, Height, RowPitch, Amplitude;
        bool Scaled;
    };
    // Negative sizes count as 0. The last case has a valid span but no width, so its scale is 0 as
    // well, while its rows still come out: 200 / 2 = 100 and a third of that, 33.
    const TCase cases[] = {
        {785, 5, 6, 1800, 785, 5, 0, 0, true},  // shorter than PSCount + 1: all on the top
        {785, 0, 6, 1800, 785, 0, 0, 0, true},
        {785, -30, 6, 1800, 785, 0, 0, 0, true},   // bar above the client area
        {785, 200, 6, 0, 785, 200, 28, 9, false},  // no span to scale by
        {785, 200, 6, -900, 785, 200, 28, 9, false},
        {-5, 200, 1, 10, 0, 200, 100, 33, false},
    };
    for (const TCase& c : cases) {
        const TDiagramMetrics m = GetDiagramMetrics(c.ClientWidth, c.BarTop, c.PSCount, c.Span);
        EXPECT_EQ(m.Width, c.Width);
        EXPECT_EQ(m.Height, c.Height);
        EXPECT_EQ(m.RowPitch, c.RowPitch);
        EXPECT_EQ(m.Amplitude, c.Amplitude);
        EXPECT_EQ(m.PixelsPerSec > 0.0f, c.Scaled) << c.ClientWidth << " " << c.Span;
    }
}

TEST(DiagramMetrics, SecondsRoundHalfToEven) {
    // The products are 0.5, 1.5, 2.5 and -1.5. Rounding halves upwards would give 1 for the first
    // and 3 for the third.
    EXPECT_EQ(SecsToX(1, 0.5f), 0);
    EXPECT_EQ(SecsToX(3, 0.5f), 2);
    EXPECT_EQ(SecsToX(5, 0.5f), 2);
    EXPECT_EQ(SecsToX(-3, 0.5f), -2);
}

TEST(GridLevels, ByTimeSpan) {
    struct TCase {
        int32_t Span;
        std::vector<int32_t> Steps;
        int32_t LabelledStep;  // 0 for none
    };
    // A step is used while the span is at most 100 times as long: 1-s lines up to 100 s, 10-s
    // lines up to 1000 s, and so on to 3600-s lines up to 360000 s. Beyond that the 36000-s step
    // stands alone, with no upper limit. The labels belong to the second finest step, so a list of
    // one step has none.
    const TCase cases[] = {
        {1, {1, 10, 60, 600, 3600}, 10},
        {100, {1, 10, 60, 600, 3600}, 10},
        {101, {10, 60, 600, 3600}, 60},
        {1000, {10, 60, 600, 3600}, 60},
        {1001, {60, 600, 3600}, 600},
        {6000, {60, 600, 3600}, 600},
        {6001, {600, 3600}, 3600},
        {60000, {600, 3600}, 3600},
        {60001, {3600}, 0},
        {360000, {3600}, 0},
        {360001, {36000}, 0},
        {2000000000, {36000}, 0},
    };
    const std::map<int32_t, TColor> colours = {{1, 0x004000},   {10, 0x006000}, {60, 0x008800},
                                               {600, 0x00C000}, {3600, clLime}, {36000, clLime}};
    for (const TCase& c : cases) {
        const std::vector<TGridLevel> levels = GridLevels(c.Span);
        std::vector<int32_t> steps;
        int32_t labelled = 0;
        for (const TGridLevel& level : levels) {
            steps.push_back(level.Step);
            EXPECT_EQ(level.Color, colours.at(level.Step)) << c.Span << " " << level.Step;
            if (level.Labels) {
                // Still 0 unless an earlier level had labels too; two sets of labels would
                // overprint each other at the foot.
                EXPECT_EQ(labelled, 0) << "two labelled levels at " << c.Span;
                labelled = level.Step;
            }
        }
        EXPECT_EQ(steps, c.Steps) << c.Span;
        EXPECT_EQ(labelled, c.LabelledStep) << c.Span;
    }
}

// Pictures ----------------------------------------------------------------------------------

class DiagramPicture : public testing::Test {
  protected:
    void Draw(int32_t width, int32_t height, bool runActive = false, float cycleSecs = 0.0f) {
        // M is worked out anew from the plan on each call, so a test may change Plan between two
        // draws. X and the label helpers use M and are right only after a Draw.
        M = GetDiagramMetrics(width, height, Plan.PSCount, Plan.ViewSpanSecs);
        Bitmap.SetSize(M.Width, M.Height);
        DrawDiagram(Bitmap, M, Plan, runActive, cycleSecs);
    }

    int32_t X(int64_t secs) const { return static_cast<int32_t>(SecsToX(secs, M.PixelsPerSec)); }

    // Pixels in the strip at the foot of the diagram that are neither background nor a grid
    // colour: the glyphs of the labels.
    std::set<int32_t> GlyphColumnsAtFoot() {
        const std::set<int32_t> plain = {
            0, Rgb(0x004000), Rgb(0x006000), Rgb(0x008800), Rgb(0x00C000), Rgb(clLime)};
        std::set<int32_t> columns;
        // The strip is one text line high. A trace or the blue time line in it would count as a
        // glyph, so the callers draw without a run and at a size where the lowest trace, y 177 of
        // 200, stays clear of the foot.
        for (int32_t y = M.Height - Bitmap.Canvas().TextHeight("0"); y < M.Height; ++y) {
            for (int32_t x = 0; x < M.Width; ++x) {
                if (plain.count(Bitmap.GetPixel(x, y)) == 0) {
                    columns.insert(x);
                }
            }
        }
        return columns;
    }

    // Every glyph column lies in one of the label boxes, and each box has glyphs.
    void ExpectLabels(const std::vector<int64_t>& seconds) {
        // Checked both ways: each expected label must have left a pixel in its box, and no glyph
        // may lie outside all the boxes. A box starts at its line's x and is as wide as the text.
        const std::set<int32_t> columns = GlyphColumnsAtFoot();
        std::set<int32_t> boxed;
        for (int64_t t : seconds) {
            const QString text =
                QString::fromStdString(SecsToStr(static_cast<int32_t>(t), sfShortest));
            const int32_t left = X(t);
            const int32_t right = left + Bitmap.Canvas().TextWidth(text);
            bool any = false;
            for (int32_t x = left; x < right; ++x) {
                boxed.insert(x);
                any = any || columns.count(x) != 0;
            }
            EXPECT_TRUE(any) << "no label " << text.toStdString();
        }
        for (int32_t x : columns) {
            EXPECT_TRUE(boxed.count(x) != 0) << "stray glyph at x " << x;
        }
    }

    TTestPlan Plan = SettledPlan();
    TDiagramMetrics M;
    TScanBitmap Bitmap;
};

TEST_F(DiagramPicture, DefaultPlanAtStartUpSize) {
    Draw(785, 200);
    // 60-s lines, and 600-s lines over them; nothing at 0 or at the span.
    for (int64_t t = 60; t < 1800; t += 60) {
        // Every tenth 60-s line shares its x with a 600-s line; the brighter green shows that the
        // coarser level is painted later.
        EXPECT_EQ(Bitmap.GetPixel(X(t), 3), t % 600 == 0 ? 0x00C000 : 0x008800) << t;
    }
    EXPECT_EQ(X(600), 262);
    EXPECT_EQ(Bitmap.GetPixel(0, 3), 0);
    EXPECT_EQ(Bitmap.GetPixel(X(60) + 1, 3), 0);
    // The 3600-s level belongs to this span's grid too, but its first line would fall beyond
    // second 1800.
    for (int32_t x = 0; x < 785; ++x) {
        EXPECT_NE(Bitmap.GetPixel(x, 3), Rgb(clLime)) << x;
    }
    ExpectLabels({600, 1200});

    // PS1: closed 0..16 s of each 900-s cycle, low at 37, high at 19.
    const int32_t ps1 = Rgb(Plan.Plan[0].Color);
    EXPECT_EQ(Bitmap.GetPixel(0, 30), ps1);  // rise at 0
    EXPECT_EQ(Bitmap.GetPixel(3, 19), ps1);
    EXPECT_EQ(Bitmap.GetPixel(3, 37), 0);
    EXPECT_EQ(Bitmap.GetPixel(7, 25), ps1);  // fall at second 16
    EXPECT_EQ(Bitmap.GetPixel(8, 19), 0);
    EXPECT_EQ(Bitmap.GetPixel(100, 37), ps1);
    EXPECT_EQ(Bitmap.GetPixel(393, 25), ps1);  // the second cycle rises at second 900
    EXPECT_EQ(Bitmap.GetPixel(392, 25), 0);
    EXPECT_EQ(Bitmap.GetPixel(X(916), 25), ps1);
    EXPECT_EQ(Bitmap.GetPixel(X(916) + 1, 19), 0);
    EXPECT_EQ(Bitmap.GetPixel(784, 37), ps1);  // to the right edge

    // Each relay sits on its row line: low below it, high above it.
    for (int32_t i = 0; i < 6; ++i) {
        // The second cycle is probed one pixel right of each rise, where even a short pulse is
        // still high. For the last relay the rise at second 905 is x 395, so the probe is at 396.
        // By x 500, about second 1146, the traces are low again.
        const int32_t colour = Rgb(Plan.Plan[i].Color);
        const int32_t row = 28 * (i + 1);
        EXPECT_EQ(Bitmap.GetPixel(500, row + 9), colour) << i;
        EXPECT_EQ(Bitmap.GetPixel(500, row - 9), 0) << i;
        EXPECT_EQ(Bitmap.GetPixel(X(900 + i) + 1, row - 9), colour) << i;
        EXPECT_EQ(Bitmap.GetPixel(X(900 + i) + 1, row + 9), 0) << i;
    }
}

TEST_F(DiagramPicture, NamesStandCentredOnTheirRowLines) {
    Draw(785, 200);
    const int32_t h = Bitmap.Canvas().TextHeight("PS1");
    for (int32_t i = 0; i < 6; ++i) {
        const QString name = QString::fromStdString(Plan.Plan[i].Name);
        // Doubling the row line before halving leaves a single division to round, as (56 - h) / 2
        // for the first relay.
        const int32_t top = (2 * 28 * (i + 1) - h) / 2;
        const int32_t trace = Rgb(Plan.Plan[i].Color);
        int32_t glyphs = 0;
        for (int32_t y = top; y < top + h; ++y) {
            for (int32_t x = 2; x < 2 + Bitmap.Canvas().TextWidth(name); ++x) {
                const int32_t p = Bitmap.GetPixel(x, y);
                // Any pixel that is neither background nor this relay's trace counts, and a
                // handful is enough, since the glyphs' exact shape depends on the font.
                glyphs += p != 0 && p != trace ? 1 : 0;
            }
        }
        EXPECT_GT(glyphs, 5) << i;
    }
    // Nothing of a name left of x 2.
    for (int32_t y = 0; y < 200; ++y) {
        const int32_t p = Bitmap.GetPixel(1, y);
        bool trace = false;
        for (int32_t i = 0; i < 6; ++i) {
            trace = trace || p == Rgb(Plan.Plan[i].Color);
        }
        // Traces are allowed in this column because they start at the left edge: a rise at second
        // 2 is already at x 1.
        EXPECT_TRUE(p == 0 || trace) << y;
    }
}

TEST_F(DiagramPicture, SpanOf100HasSecondLinesAndLabelledTens) {
    Plan.ViewSpanSecs = 100;
    Draw(785, 200);
    for (int64_t t = 1; t < 100; ++t) {
        // Second 60 is also a multiple of 10, so it has to be tested first to get the coarser
        // level's colour.
        const int32_t expected = t == 60 ? 0x008800 : t % 10 == 0 ? 0x006000 : 0x004000;
        EXPECT_EQ(Bitmap.GetPixel(X(t), 3), expected) << t;
    }
    // The minute is labelled with the other tens: its line has the 60-s colour, but the label
    // comes from the 10-s level.
    ExpectLabels({10, 20, 30, 40, 50, 60 * 1 + 0, 70, 80, 90});
}

TEST_F(DiagramPicture, SpanOf101HasUnlabelledTensAndALabelledMinute) {
    Plan.ViewSpanSecs = 101;
    Draw(785, 200);
    for (int64_t t = 10; t < 101; t += 10) {
        EXPECT_EQ(Bitmap.GetPixel(X(t), 3), t == 60 ? 0x008800 : 0x006000) << t;
    }
    EXPECT_EQ(Bitmap.GetPixel(X(1), 3), 0);
    ExpectLabels({60});
}

TEST_F(DiagramPicture, LongSpansShowOnlyUnlabelledLimeLines) {
    struct TCase {
        int32_t Span, Step;
    };
    for (const TCase& c : {TCase{60001, 3600}, TCase{200000, 3600}, TCase{3400000, 36000}}) {
        Plan.ViewSpanSecs = c.Span;
        Draw(785, 200);
        std::set<int32_t> expected;
        for (int64_t t = c.Step; t < c.Span; t += c.Step) {
            expected.insert(X(t));
        }
        // Each column is compared, so a line too many fails as surely as a missing one.
        for (int32_t x = 0; x < 785; ++x) {
            EXPECT_EQ(Bitmap.GetPixel(x, 3), expected.count(x) ? Rgb(clLime) : 0)
                << c.Span << " x " << x;
        }
        EXPECT_TRUE(GlyphColumnsAtFoot().empty()) << c.Span;
    }
}

TEST_F(DiagramPicture, InvalidPlanOnItsOwnBackground) {
    Plan.Plan[0].On = 1;
    ASSERT_EQ(Plan.PlanState(), psInvalid);
    Draw(785, 200);
    EXPECT_EQ(Bitmap.GetPixel(200, 3), 0x100000);
    // The far corner shows that the background fills the whole bitmap.
    EXPECT_EQ(Bitmap.GetPixel(784, 199), 0x100000);
    Plan.Plan[0].On = 0;
    Draw(785, 200);
    EXPECT_EQ(Bitmap.GetPixel(200, 3), 0);
}

TEST_F(DiagramPicture, CurrentTimeLineOnlyDuringARun) {
    Draw(785, 200, true, 310.4f);
    const int32_t x = 135;  // 310.4 x 785/1800 = 135.37
    for (int32_t y : {0, 3, 100, 199}) {
        EXPECT_EQ(Bitmap.GetPixel(x, y), Rgb(clBlue)) << y;
    }
    EXPECT_EQ(Bitmap.GetPixel(x, 37), Rgb(Plan.Plan[0].Color));  // traces over the line
    Draw(785, 200, false, 310.4f);
    // x 135 lies between the 60-s lines at 131 and 157, so without the time line only background
    // is left.
    EXPECT_EQ(Bitmap.GetPixel(x, 3), 0);
}

TEST_F(DiagramPicture, EdgesBeyondTheSpan) {
    Plan.PSCount = 2;
    Plan.ViewCycles = 1;
    Plan.ViewSpanSecs = 100;
    Plan.Plan[0] = {0, 150, "late fall", clWhite};
    // At 4 pixels per second the view ends at second 100. The first relay's fall at 150 and this
    // one's rise at 120 both lie beyond it and must be cut off, not pulled in to the right edge.
    // With one cycle in view, no later pulse can appear either.
    Plan.Plan[1] = {120, 130, "late rise", clYellow};
    Draw(400, 90);                                             // row pitch 30, amplitude 10
    for (int32_t x : {51, 201, 399}) {                         // between the 1-s lines
        EXPECT_EQ(Bitmap.GetPixel(x, 20), Rgb(clWhite)) << x;  // stays high to the edge
        EXPECT_EQ(Bitmap.GetPixel(x, 40), 0) << x;
        EXPECT_EQ(Bitmap.GetPixel(x, 70), Rgb(clYellow)) << x;  // flat low
        EXPECT_EQ(Bitmap.GetPixel(x, 50), 0) << x;
    }
}

TEST_F(DiagramPicture, NoSpanOrNoHeightDrawsBackgroundOnly) {
    for (int32_t span : {0, -1800}) {
        Plan.ViewSpanSecs = span;
        Draw(785, 200, true, 10.0f);
        for (int32_t y = 0; y < 200; y += 7) {
            for (int32_t x = 0; x < 785; x += 3) {
                // ASSERT ends the test at the first wrong pixel; otherwise a badly drawn picture
                // would report thousands.
                ASSERT_EQ(Bitmap.GetPixel(x, y), 0) << span << " at " << x << "," << y;
            }
        }
    }
    Plan.ViewSpanSecs = 1800;
    Draw(785, -40, true, 10.0f);
    // The metrics keep the width of 785, but a bitmap without height is empty and reports 0 for
    // both sides.
    EXPECT_EQ(Bitmap.Width(), 0);
    EXPECT_EQ(Bitmap.Height(), 0);
    Draw(785, 3, true, 10.0f);  // row pitch 0: traces and names on the top edge
    EXPECT_EQ(Bitmap.Height(), 3);
}

// The picture drawn step by step in the order that defines it: background, each grid level with
// its lines down the whole height and its labels, the time line, then names and traces.
void DrawInOrder(TScanBitmap& bitmap, const TDiagramMetrics& m, const TTestPlan& plan,
                 bool runActive, float cycleSecs) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBrushColor(BackgroundColor(plan));
    canvas.FillRect({0, 0, m.Width, m.Height});
    // From here on text is drawn without a filled box behind it, so grid lines under a label or
    // name stay visible. The fill above needs the solid brush and so has to come first.
    canvas.SetBrushStyle(bsClear);
    canvas.SetFontColor(clWhite);
    for (const TGridLevel& level : GridLevels(plan.ViewSpanSecs)) {
        DrawTimeGrid(canvas, level.Color, level.Step, m.Height, level.Labels, m.PixelsPerSec,
                     plan.ViewSpanSecs);
    }
    if (runActive) {
        // Rounds halves to even as the seconds' conversion does; any other rule could put the line
        // one pixel off DrawDiagram's.
        const auto x = static_cast<int32_t>(std::nearbyint(double{m.PixelsPerSec} * cycleSecs));
        canvas.SetPenColor(clBlue);
        canvas.MoveTo(x, 0);
        canvas.LineTo(x, m.Height);
    }
    const TTraceScale scale(m, plan.RepeatCycleSecs);
    for (int32_t i = 0; i < plan.PSCount; ++i) {
        const TPData& p = plan.Plan[i];
        const QString name = QString::fromStdString(p.Name);
        canvas.TextOut(2, (2 * RowLineY(m, i) - canvas.TextHeight(name)) / 2, name);
        canvas.SetPenColor(p.Color);
        // Drawn after the relay's own name, so the trace covers the glyphs where they meet.
        DrawTrace(canvas, scale, LowY(m, i), HighY(m, i), p.On, p.Off, plan.ViewCycles);
    }
}

TEST(DrawDiagram, SamePictureAsDrawingInOrder) {
    struct TCase {
        int32_t Width, Height, Span;
        bool Run;
        float CycleSecs;
    };
    // Several runs put the time line exactly on a grid line: 600 s in a span of 1800 and 60 s in
    // one of 100 fall on labelled lines. There the picture depends on the order of grid, labels
    // and time line.
    const TCase cases[] = {
        {785, 200, 1800, false, 0.0f},    {785, 200, 1800, true, 600.0f},
        {785, 200, 100, true, 60.0f},     {785, 200, 101, false, 0.0f},
        {785, 200, 35, true, 10.0f},      {300, 40, 1000, true, 600.0f},
        {1920, 1000, 1001, true, 3.5f},   {1920, 1000, 6000, false, 0.0f},
        {640, 480, 60000, true, 7200.0f}, {640, 480, 60001, true, 3600.0f},
        {640, 480, 400000, false, 0.0f},  {100, 12, 100, true, 50.0f},  // shorter than a label
    };
    for (const TCase& c : cases) {
        TTestPlan plan;
        plan.ViewSpanSecs = c.Span;
        const TDiagramMetrics m = GetDiagramMetrics(c.Width, c.Height, plan.PSCount, c.Span);
        TScanBitmap fast, inOrder;
        for (TScanBitmap* b : {&fast, &inOrder}) {
            // Both start with a brush colour that the diagram does not use for its background.
            // DrawInOrder sets its own, so if DrawDiagram relied on the brush it finds, the
            // pictures would differ.
            b->Canvas().SetBrushColor(clMaroon);
            b->SetSize(m.Width, m.Height);
        }
        DrawDiagram(fast, m, plan, c.Run, c.CycleSecs);
        DrawInOrder(inOrder, m, plan, c.Run, c.CycleSecs);
        EXPECT_EQ(fast.Image(), inOrder.Image())
            << c.Width << "x" << c.Height << " span " << c.Span << " run " << c.Run;
    }
}

// Paper's diagram is the window's with each colour swapped for paper's: white for black, greys
// for the grid's greens, the traces darker; the names' and labels' boxes apart.
TEST_F(DiagramPicture, OnPaperEachOfTheWindowsColoursHasOneOfPapers) {
    // This call is needed for M and the bitmap's size; its picture is painted over below by the
    // paper version.
    Draw(600, 250);
    TScanBitmap Screen;
    Screen.SetSize(M.Width, M.Height);
    DrawDiagram(Screen, M, Plan, false, 0);
    DrawDiagram(Bitmap, M, Plan, false, 0, kPaperDiagramPalette);
    // Maps a window colour to the paper colours found at the same pixels. The foot and the first
    // 40 columns are left out, because text blends into shades that have no fixed partner.
    std::map<int32_t, std::set<int32_t>> Paper;
    for (int32_t y = 0; y < M.Height - Bitmap.Canvas().TextHeight("0"); ++y) {
        for (int32_t x = 40; x < M.Width; ++x) {
            Paper[Screen.GetPixel(x, y)].insert(Bitmap.GetPixel(x, y));
        }
    }
    const std::pair<int32_t, int32_t> Swaps[] = {
        {Rgb(clBlack), Rgb(clWhite)},
        {Rgb(0x008800), Rgb(0xAEAEAE)},  // the minutes' lines
        {Rgb(0xFFC000), Rgb(0xB28600)},  // PS1's trace, sky blue
    };
    for (const auto& [Window, OnPaper] : Swaps) {
        // A colour that is absent from the window's picture makes at() throw, which fails the test
        // as well.
        EXPECT_EQ(Paper.at(Window), std::set<int32_t>{OnPaper}) << std::hex << Window;
    }
    for (const auto& [Window, OnPaper] : Paper) {
        // Covers the colours not named in Swaps too, such as the other relays' traces. It does not
        // demand that two window colours differ on paper.
        EXPECT_EQ(OnPaper.size(), 1u) << std::hex << Window;
    }
}

}  // namespace
}  // namespace quillon
