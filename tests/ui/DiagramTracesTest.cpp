#include "ui/DiagramTraces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillon {
namespace {

// Every cycle drawn one after the other, line by line, as the diagram defines its traces.
void DrawEveryCycle(TCanvas& canvas, const TDiagramMetrics& m, int32_t low, int32_t high,
                    int32_t on, int32_t off, int32_t cycle, int32_t cycles) {
    const auto x = [&m](int64_t t) {
        return static_cast<int32_t>(
            std::clamp<int64_t>(SecsToX(t, m.PixelsPerSec), -1'000'000, 1'000'000));
    };
    canvas.MoveTo(0, low);
    for (int64_t k = 0; k < cycles; ++k) {
        const int32_t xOn = x(k * cycle + on);
        canvas.LineTo(xOn, low);
        if (xOn >= m.Width) {
            break;
        }
        canvas.LineTo(xOn, high);
        const int32_t xOff = x(k * cycle + off);
        canvas.LineTo(xOff, high);
        if (xOff >= m.Width) {
            break;
        }
        canvas.LineTo(xOff, low);
    }
    canvas.LineTo(m.Width, low);
}

struct TTraceCase {
    int32_t Width, Height, Span;
    int32_t On, Off, Cycle, Cycles;
};

void ExpectSamePixels(const TTraceCase& c, int32_t relays, int32_t relay) {
    const TDiagramMetrics m = GetDiagramMetrics(c.Width, c.Height, relays, c.Span);
    TScanBitmap fast, every;
    for (TScanBitmap* b : {&fast, &every}) {
        b->Canvas().SetBrushColor(clBlack);
        b->SetSize(m.Width, m.Height);
        b->Canvas().SetPenColor(clWhite);
    }
    const int32_t low = LowY(m, relay), high = HighY(m, relay);
    DrawTrace(fast.Canvas(), TTraceScale(m, c.Cycle), low, high, c.On, c.Off, c.Cycles);
    DrawEveryCycle(every.Canvas(), m, low, high, c.On, c.Off, c.Cycle, c.Cycles);
    EXPECT_EQ(fast.Image(), every.Image())
        << c.Width << "x" << c.Height << " span " << c.Span << " on " << c.On << " off " << c.Off
        << " cycle " << c.Cycle << " cycles " << c.Cycles << " relay " << relay << "/" << relays;
    int32_t lit = 0;
    for (int32_t x = 0; x < m.Width; ++x) {
        lit += fast.GetPixel(x, low) != 0 || fast.GetPixel(x, high) != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 0);
}

TEST(DrawTrace, SamePixelsAsDrawingEveryCycle) {
    const TTraceCase cases[] = {
        {785, 200, 1800, 0, 16, 900, 2},
        {785, 200, 1800, 5, 11, 900, 2},
        {1920, 1000, 3400000, 0, 16, 17, 200000},  // about a hundred cycles per column
        {1920, 300, 3400000, 3, 13, 17, 200000},
        {1000, 300, 170000, 0, 1, 17, 10000},  // near six cycles per column
        {777, 91, 123457, 2, 9, 13, 9497},     // ratios that do not divide evenly
        {640, 120, 5000, 0, 16, 17, 300},      // a few pixels per cycle
        {640, 120, 1000, 0, 17, 17, 60},       // closed the whole cycle
        {640, 120, 1000, 4, 4, 17, 60},        // closed for no time
        {300, 60, 600, 100, 200, 300, 2},
        {300, 60, 50000, 0, 16, 17, 100000},  // cycles beyond the span
        {300, 60, 1800, 0, 16, 900, 1},
        {300, 60, 1800, 0, 16, 900, 0},  // no cycles: a flat line
        {1, 60, 1800, 0, 16, 900, 2},
        // Plans being corrected: the pen steps back or the cycle is damaged.
        {300, 60, 900, 0, 500, 300, 3},      // closed longer than a cycle
        {300, 60, 900, 250, 20, 300, 3},     // fall before rise
        {300, 60, 900, -40, 30, 300, 3},     // rise before the start
        {300, 60, 900, -5, 10, 17, 5000},    // the same, many cycles
        {300, 60, 900, 0, 16, 0, 1000},      // no cycle length
        {300, 60, 900, 0, 16, -17, 1000},    // running backwards
        {300, 60, 3000, 0, 30, 17, 100000},  // overlapping cycles, many per column
    };
    for (const TTraceCase& c : cases) {
        ExpectSamePixels(c, 1, 0);
    }
}

TEST(DrawTrace, SamePixelsForEveryRowOfEightRelays) {
    for (int32_t relay = 0; relay < 8; ++relay) {
        ExpectSamePixels({1920, 1000, 1800, relay, 16 - relay, 900, 2}, 8, relay);
        ExpectSamePixels({1920, 400, 3400000, relay, 16 - relay, 17, 200000}, 8, relay);
    }
}

TEST(DrawTrace, SamePixelsOnAFlatTrace) {
    // Fewer rows than relays: amplitude 0, rise and fall lines have no length.
    ExpectSamePixels({500, 5, 1800, 3, 13, 900, 2}, 6, 2);
    ExpectSamePixels({500, 5, 3400000, 3, 13, 17, 200000}, 6, 2);
    ExpectSamePixels({500, 5, 900, 250, 20, 300, 3}, 6, 2);
}

TEST(DrawTrace, NothingWithoutAScale) {
    TScanBitmap bitmap;
    bitmap.Canvas().SetBrushColor(clBlack);
    bitmap.SetSize(10, 10);
    bitmap.Canvas().SetPenColor(clWhite);
    const TDiagramMetrics m = GetDiagramMetrics(10, 10, 1, 0);
    const TTraceScale scale(m, 900);
    EXPECT_TRUE(scale.Empty());
    DrawTrace(bitmap.Canvas(), scale, 7, 3, 0, 16, 2);
    EXPECT_EQ(bitmap.GetPixel(5, 7), 0);
}

}  // namespace
}  // namespace quillon
