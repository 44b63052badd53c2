// The timing table with eight relays during a run. A repaint with new readings: the cell texts
// from the plan and the readings, the bitmap brought up to date, and the copy to the screen.
// Also the first paint, which draws every cell of a fresh bitmap.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "model/TestPlan.h"
#include "ui/TimingTablePicture.h"
#include "ui/TimingTableTexts.h"

namespace quillon {
namespace {

constexpr int32_t kTableWidth = 321;
constexpr int32_t kTableHeight = 145;

// The window's narrow font, which the table draws in.
QFont WindowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), font.family()});
    font.setPixelSize(11);
    return font;
}

TTestPlan EightRelays() {
    TTestPlan plan;
    plan.PSMAX = kRelayCount;
    plan.PSCount = kRelayCount;
    return plan;
}

// Every reading differs from the tick before, so every reading's cell is drawn again.
void FreshReadings(std::array<double, kChannelCount>& readings, int64_t tick) {
    for (int32_t i = 0; i < kRelayCount; ++i) {
        readings[i] = 5.0 + 0.001 * static_cast<double>((tick + i) % 1000);
    }
}

void TableRepaint(benchmark::State& state) {
    const TTestPlan plan = EightRelays();
    const QLocale locale(QLocale::German, QLocale::Germany);  // a decimal comma to put in
    std::array<double, kChannelCount> readings{};
    TScanBitmap bitmap;
    bitmap.Canvas().SetBrushColor(kTableFace);
    bitmap.Canvas().SetFont(WindowFont());
    bitmap.SetSize(kTableWidth, kTableHeight);
    TTableTexts shown = TimingTableTexts(plan, true, readings, locale);
    DrawTimingTable(bitmap, {}, shown);
    QImage screen(kTableWidth, kTableHeight, QImage::Format_RGB32);
    int64_t tick = 0;
    for (auto _ : state) {
        FreshReadings(readings, ++tick);
        TTableTexts texts = TimingTableTexts(plan, true, readings, locale);
        DrawTimingTable(bitmap, shown, texts);
        shown = std::move(texts);
        QPainter painter(&screen);
        bitmap.CopyTo(painter, 0, 0);
    }
    benchmark::DoNotOptimize(screen.constBits());
}
BENCHMARK(TableRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

void TableFirstPaint(benchmark::State& state) {
    const TTestPlan plan = EightRelays();
    const QLocale locale(QLocale::German, QLocale::Germany);
    std::array<double, kChannelCount> readings{};
    TScanBitmap bitmap;
    bitmap.Canvas().SetBrushColor(kTableFace);
    bitmap.Canvas().SetFont(WindowFont());
    QImage screen(kTableWidth, kTableHeight, QImage::Format_RGB32);
    int64_t tick = 0;
    for (auto _ : state) {
        FreshReadings(readings, ++tick);
        bitmap.SetSize(kTableWidth, kTableHeight);
        DrawTimingTable(bitmap, {}, TimingTableTexts(plan, true, readings, locale));
        QPainter painter(&screen);
        bitmap.CopyTo(painter, 0, 0);
    }
    benchmark::DoNotOptimize(screen.constBits());
}
BENCHMARK(TableFirstPaint)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quillon
