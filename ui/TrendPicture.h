#pragma once

#include <QImage>
#include <cstdint>

#include "model/TrendData.h"
#include "platform/Colors.h"
#include "ui/TrendGeometry.h"

namespace quillon {

// The picture's colours as pixels (0xffRRGGBB). A relay's mean is drawn in its diagram colour,
// its min/max envelope in a darker shade of it, and its band in a darker one still.
inline constexpr QRgb kTrendBackground = 0xff000000;
inline constexpr QRgb kTrendGrid = 0xff004000;
inline constexpr QRgb kTrendLaneEdge = 0xff303030;
inline constexpr QRgb kTrendOutOfBand = 0xffff0000;
// The volt grid is fainter than the time grid: a lane has more of its lines.
inline constexpr QRgb kTrendVoltGrid = 0xff002800;
inline constexpr QRgb kTrendVoltLabel = 0xffa0a0a0;
inline constexpr QRgb kTrendFlagText = 0xff000000;
// The readout under the pointer: its line down the column and its box of texts.
inline constexpr QRgb kTrendCursor = 0xff808080;
inline constexpr QRgb kTrendReadoutBackground = 0xff202020;
inline constexpr QRgb kTrendReadoutText = 0xffe0e0e0;
// An exported picture's title above the plot.
inline constexpr QRgb kTrendTitle = 0xffffffff;

// The picture's colours: the window's on black, or paper's on white, where the relays' colours
// are lightened for the band and envelope and darkened for the mean so that all of them print.
// On paper the page sets the volt labels as its own text, so the picture leaves them out.
struct TTrendPalette {
    QRgb Background;
    QRgb Grid;
    QRgb VoltGrid;
    QRgb LaneEdge;
    QRgb OutOfBand;
    QRgb Label;
    QRgb VoltLabel;
    QRgb FlagText;
    bool Paper;
};
inline constexpr TTrendPalette kScreenTrendPalette{
    kTrendBackground, kTrendGrid,      kTrendVoltGrid, kTrendLaneEdge, kTrendOutOfBand,
    0xffc0c0c0,       kTrendVoltLabel, kTrendFlagText, false};
inline constexpr TTrendPalette kPaperTrendPalette{0xffffffff, 0xffd8d8d8, 0xffececec,
                                                  0xff808080, 0xffff0000, 0xff202020,
                                                  0xff505050, 0xffffffff, true};

QRgb TrendBandColor(TColor Relay, const TTrendPalette& Palette = kScreenTrendPalette);
QRgb TrendEnvelopeColor(TColor Relay, const TTrendPalette& Palette = kScreenTrendPalette);
QRgb TrendMeanColor(TColor Relay, const TTrendPalette& Palette = kScreenTrendPalette);
QRgb TrendMarkColor(TTrendMarkKind Kind, const TTrendPalette& Palette = kScreenTrendPalette);

// Rows at the top where the marks show their flags, and at the bottom for the time labels.
inline constexpr int32_t kTrendMarkStrip = 12;
inline constexpr int32_t kTrendAxisHeight = 18;
// Flags that meet stack downwards, a strip's height a row, over the first lane.
inline constexpr int32_t kTrendFlagRows = 3;
// Volt grid lines stand at least this far apart.
inline constexpr double kTrendVoltGridPixels = 20;

// The box of the k-th of Count lanes shown in a picture Height pixels high.
TLaneBox TrendLaneBox(int32_t Height, int32_t Count, int32_t k);

// The volt grid's step in a lane box for a range.
double TrendVoltStep(const TLaneRange& Range, const TLaneBox& Box);

// Draws View of Data over the whole of Image (RGB32): one lane per lane with its bit set in
// Shown, stacked; its band shaded, its volt grid with labels at the left, per pixel column the
// readings' min/max envelope and the mean as a line, red where outside the band; the marks as
// lines across, each with a flag at the top naming it, stacked where they meet; the time grid
// with its labels at the foot. Each pixel column is read once, however long the run.
void DrawTrend(QImage& Image, const TTrendData& Data, const TTrendView& View, uint32_t Shown,
               const TTrendPalette& Palette = kScreenTrendPalette);

}  // namespace quillon
