#include "ui/TrendPicture.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "support/TheseUtils.h"

namespace quillon {

namespace {

// Labels of the time grid stand at least this far apart.
constexpr double kGridLabelPixels = 90;
// A flag's box: a row of the mark strip high but its last, its word a little inset.
constexpr int32_t kFlagHeight = kTrendMarkStrip - 1;
constexpr int32_t kFlagInset = 2;
constexpr int32_t kFlagFontPixels = 10;
constexpr int32_t kLabelFontPixels = 11;
// A lane's name takes its top rows at the left; the volt labels keep below it.
constexpr int32_t kLaneNameHeight = 14;
constexpr int32_t kVoltLabelHeight = 12;

QRgb Shade(TColor Color, int32_t Percent) {
    return qRgb(RedOf(Color) * Percent / 100, GreenOf(Color) * Percent / 100,
                BlueOf(Color) * Percent / 100);
}

// Percent of Color, the rest white.
QRgb Tint(TColor Color, int32_t Percent) {
    const auto Mixed = [Percent](int32_t Channel) { return 255 - (255 - Channel) * Percent / 100; };
    return qRgb(Mixed(RedOf(Color)), Mixed(GreenOf(Color)), Mixed(BlueOf(Color)));
}

// Num / Den (Den above 0) rounded half away from zero, as lround would, without its call.
int32_t RoundedRatio(int32_t Num, int32_t Den) {
    return (2 * Num + (Num < 0 ? -Den : Den)) / (2 * Den);
}

// Direct writes to the picture's pixels, clipped to it.
class TPixels {
  public:
    explicit TPixels(QImage& Image)
        : Bits_(reinterpret_cast<QRgb*>(Image.bits())),
          Stride_(Image.bytesPerLine() / static_cast<int32_t>(sizeof(QRgb))),
          Width_(Image.width()),
          Height_(Image.height()) {}

    // Rows Y0 to Y1 of column X, both included, in either order.
    void Column(int32_t X, int32_t Y0, int32_t Y1, QRgb Color) {
        if (X < 0 || X >= Width_) {
            return;
        }
        if (Y0 > Y1) {
            std::swap(Y0, Y1);
        }
        for (int32_t Y = std::max(Y0, 0); Y <= std::min(Y1, Height_ - 1); ++Y) {
            Bits_[Y * Stride_ + X] = Color;
        }
    }
    // Columns X0 to X1 and rows Y0 to Y1, the first two included and the last two not.
    void Fill(int32_t X0, int32_t X1, int32_t Y0, int32_t Y1, QRgb Color) {
        X0 = std::max(X0, 0);
        X1 = std::min(X1, Width_);
        Y0 = std::max(Y0, 0);
        Y1 = std::min(Y1, Height_);
        if (X0 >= X1 || Y0 >= Y1) {
            return;
        }
        // One row filled, the others copied from it: a copy goes a word at a time many times
        // faster than a fill of 32-bit pixels.
        QRgb* First = Bits_ + static_cast<ptrdiff_t>(Y0) * Stride_ + X0;
        std::fill(First, First + (X1 - X0), Color);
        const size_t Bytes = static_cast<size_t>(X1 - X0) * sizeof(QRgb);
        for (int32_t Y = Y0 + 1; Y < Y1; ++Y) {
            std::memcpy(Bits_ + static_cast<ptrdiff_t>(Y) * Stride_ + X0, First, Bytes);
        }
    }

  private:
    QRgb* Bits_;
    int32_t Stride_;
    int32_t Width_;
    int32_t Height_;
};

// The band in effect at Secs: the last one begun by then; none before the first.
const TTrendBand* BandAt(const std::vector<TTrendBand>& Bands, double Secs) {
    const TTrendBand* Found = nullptr;
    for (const TTrendBand& Band : Bands) {
        if (Band.FromSecs > Secs) {
            break;
        }
        Found = &Band;
    }
    return Found;
}

// Where the lanes are and what each shows.
struct TLaneDrawing {
    const TTrendData& Data;
    const TTrendView& View;
    int32_t Width;
    const std::vector<int32_t>& GridXs;
    const std::vector<int32_t>& MarkXs;
    const TTrendPalette& Palette;
};

// Where band b of Lane is drawn: columns X0 to X1 (not included), rows Y0 to Y1 (not included).
struct TBandRect {
    int32_t X0, X1, Y0, Y1;
};

TBandRect BandRect(const TTrendLane& Lane, size_t b, const TLaneDrawing& D, const TLaneRows& Rows) {
    const TTrendBand& Band = Lane.Bands[b];
    const double Begin = std::ceil(TimeX(Band.FromSecs, D.View, D.Width));
    const double End = b + 1 < Lane.Bands.size()
                           ? std::ceil(TimeX(Lane.Bands[b + 1].FromSecs, D.View, D.Width))
                           : D.Width;
    const auto X0 = static_cast<int32_t>(std::clamp<double>(Begin, 0, D.Width));
    const auto X1 = static_cast<int32_t>(std::clamp<double>(End, 0, D.Width));
    if (Band.TolV) {
        return {X0, X1, Rows.Y(Band.TarV + *Band.TolV), Rows.Y(Band.TarV - *Band.TolV) + 1};
    }
    const int32_t Y = Rows.Y(Band.TarV);
    return {X0, X1, Y, Y + 1};
}

// The lane's box in the background colour, its volt grid, then its bands over the grid. Rows a
// band covers across the whole width get the band alone: a whole run's redraw is mostly the
// writing of its pixels.
void DrawBackground(TPixels& P, const TTrendLane& Lane, const TLaneDrawing& D,
                    const TLaneRows& Rows, const TLaneBox& Box, const std::vector<double>& Ticks) {
    const int32_t End = Box.Top + Box.Height;
    int32_t SkipFrom = End;
    int32_t SkipTo = End;
    for (size_t b = 0; b < Lane.Bands.size(); ++b) {
        const TBandRect R = BandRect(Lane, b, D, Rows);
        if (R.X0 == 0 && R.X1 == D.Width) {
            SkipFrom = R.Y0;
            SkipTo = R.Y1;
            break;
        }
    }
    P.Fill(0, D.Width, Box.Top, SkipFrom, D.Palette.Background);
    P.Fill(0, D.Width, SkipTo, End, D.Palette.Background);
    for (double V : Ticks) {
        const int32_t Y = Rows.Y(V);
        if (Y < SkipFrom || Y >= SkipTo) {
            P.Fill(0, D.Width, Y, Y + 1, D.Palette.VoltGrid);
        }
    }
    const QRgb Color = TrendBandColor(Lane.Color, D.Palette);
    for (size_t b = 0; b < Lane.Bands.size(); ++b) {
        const TBandRect R = BandRect(Lane, b, D, Rows);
        P.Fill(R.X0, R.X1, R.Y0, R.Y1, Color);
    }
}

// The min/max envelope of one column, red where it leaves the band.
void DrawEnvelope(TPixels& P, int32_t X, const TTrendSummary& S, const TTrendBand* Band, QRgb Color,
                  QRgb OutOfBandColor, const TLaneRows& Rows) {
    const int32_t YHigh = Rows.Y(S.Max);
    const int32_t YLow = Rows.Y(S.Min);
    P.Column(X, YHigh, YLow, Color);
    if (Band == nullptr || !Band->TolV) {
        return;
    }
    // At least the extreme's own pixel is red, however near the band's edge it lies.
    if (OutOfBand(S.Max, *Band) && S.Max > Band->TarV) {
        const int32_t Edge = Rows.Y(Band->TarV + *Band->TolV);
        P.Column(X, YHigh, std::max(YHigh, std::min(YLow, Edge - 1)), OutOfBandColor);
    }
    if (OutOfBand(S.Min, *Band) && S.Min < Band->TarV) {
        const int32_t Edge = Rows.Y(Band->TarV - *Band->TolV);
        P.Column(X, std::min(YLow, std::max(YHigh, Edge + 1)), YLow, OutOfBandColor);
    }
}

struct TDot {
    int32_t X = 0;
    int32_t Y = 0;
    QRgb Color = 0;
};

// A lane's readings in view, one summary a pixel column, and what they span.
struct TLaneRead {
    int32_t Index = 0;
    TLaneBox Box;
    TLaneRange Range;
    double Spacing = 0;  // columns with data no further apart belong to one trace
    std::span<const TTrendSummary> Columns;
};

TLaneRead ReadLane(const TLaneDrawing& D, int32_t Index, const TLaneBox& Box,
                   std::span<TTrendSummary> Columns) {
    const double Spacing =
        D.Data.Columns(Index, D.View.FromSecs, D.View.SpanSecs / D.Width, Columns);
    TTrendSummary InView;
    for (const TTrendSummary& S : Columns) {
        InView.Merge(S);
    }
    return TLaneRead{Index, Box, LaneRange(D.Data.Lane(Index).Bands, InView), Spacing, Columns};
}

// What lies behind a lane's readings: its background, volt grid and bands, the time grid and
// the marks' lines.
void DrawLaneBehind(TPixels& P, const TLaneDrawing& D, const TLaneRead& L) {
    const TLaneRows Rows(L.Range, L.Box);
    DrawBackground(P, D.Data.Lane(L.Index), D, Rows, L.Box,
                   VoltTicks(L.Range, TrendVoltStep(L.Range, L.Box)));
    const int32_t Bottom = L.Box.Top + L.Box.Height - 1;
    for (int32_t X : D.GridXs) {
        P.Column(X, L.Box.Top, Bottom, D.Palette.Grid);
    }
    for (size_t m = 0; m < D.MarkXs.size(); ++m) {
        P.Column(D.MarkXs[m], L.Box.Top, Bottom, TrendMarkColor(D.Data.Marks()[m].Kind, D.Palette));
    }
}

// A lane's readings, over its labels: a reading is never hidden by a text.
void DrawReadings(TPixels& P, const TLaneDrawing& D, const TLaneRead& L) {
    const TTrendLane& Lane = D.Data.Lane(L.Index);
    const TLaneBox& Box = L.Box;
    const TLaneRows Rows(L.Range, Box);
    const int32_t Bottom = Box.Top + Box.Height - 1;
    const double ColumnSecs = D.View.SpanSecs / D.Width;
    const double Spacing = L.Spacing;
    const std::span<const TTrendSummary> Columns = L.Columns;

    const QRgb Envelope = TrendEnvelopeColor(Lane.Color, D.Palette);
    const QRgb Mean = TrendMeanColor(Lane.Color, D.Palette);
    const QRgb OutOfBandColor = D.Palette.OutOfBand;
    // A column joined to none either side, such as a halt's first reading after the relay
    // settled, is drawn as a dot: one pixel would go unseen.
    std::optional<TDot> Alone;
    const auto DrawDot = [&](const TDot& Dot) {
        P.Fill(Dot.X - 1, Dot.X + 2, std::max(Dot.Y - 1, Box.Top), std::min(Dot.Y + 2, Bottom + 1),
               Dot.Color);
    };
    int32_t Previous = -1;
    int32_t PreviousY = 0;
    for (int32_t X = 0; X < D.Width; ++X) {
        const TTrendSummary& S = Columns[static_cast<size_t>(X)];
        if (S.Count == 0) {
            continue;
        }
        const TTrendBand* Band = BandAt(Lane.Bands, D.View.FromSecs + X * ColumnSecs);
        DrawEnvelope(P, X, S, Band, Envelope, OutOfBandColor, Rows);
        const double M = S.Mean();
        const QRgb Color = Band != nullptr && OutOfBand(M, *Band) ? OutOfBandColor : Mean;
        const int32_t Y = Rows.Y(M);
        if (Previous >= 0 && (X - Previous - 1) * ColumnSecs < Spacing) {
            // Joined to the column before, each column of the way drawn once.
            int32_t From = PreviousY;
            for (int32_t Step = Previous + 1; Step <= X; ++Step) {
                const int32_t To =
                    PreviousY + RoundedRatio((Y - PreviousY) * (Step - Previous), X - Previous);
                P.Column(Step, From, To, Color);
                From = To;
            }
            Alone.reset();
        } else {
            if (Alone) {
                DrawDot(*Alone);
            }
            P.Column(X, Y, Y, Color);
            Alone = TDot{X, Y, Color};
        }
        Previous = X;
        PreviousY = Y;
    }
    if (Alone) {
        DrawDot(*Alone);
    }
}

// The baseline that centres a line of the painter's font in Height rows from Top. Labels are
// drawn at a point: a text laid out in a box costs a redraw several times more.
int32_t Baseline(const QPainter& Painter, int32_t Top, int32_t Height) {
    const QFontMetrics Metrics = Painter.fontMetrics();
    return Top + (Height + Metrics.ascent() - Metrics.descent()) / 2;
}

// Each mark's flag at the top with its word, those that meet stacked; a flag with no room left
// is its line alone, and its text is still under the pointer.
void DrawFlags(QPainter& Painter, const std::vector<TTrendMark>& Marks,
               const std::vector<int32_t>& MarkXs, int32_t Width, const TTrendPalette& Palette) {
    QFont Font = Painter.font();
    Font.setPixelSize(kFlagFontPixels);
    Painter.setFont(Font);
    const QFontMetrics Metrics(Font);
    std::array<int32_t, tmEnd + 1> WordWidths{};
    for (size_t k = 0; k < WordWidths.size(); ++k) {
        WordWidths[k] = Metrics.horizontalAdvance(
                            QString::fromLatin1(FlagWord(static_cast<TTrendMarkKind>(k)))) +
                        2 * kFlagInset;
    }
    std::vector<TFlagWant> Wants;
    Wants.reserve(Marks.size());
    for (size_t m = 0; m < Marks.size(); ++m) {
        Wants.push_back(TFlagWant{MarkXs[m], WordWidths[Marks[m].Kind]});
    }
    const std::vector<TFlagPlace> Places = PlaceFlags(Wants, Width, kTrendFlagRows);
    // The lines up through the strip to the flags stacked lower first, so none cuts a flag.
    for (size_t m = 0; m < Marks.size(); ++m) {
        if (Places[m].Row > 0) {
            Painter.fillRect(QRect(MarkXs[m], 0, 1, Places[m].Row * kTrendMarkStrip),
                             QColor::fromRgb(TrendMarkColor(Marks[m].Kind, Palette)));
        }
    }
    Painter.setPen(QColor::fromRgb(Palette.FlagText));
    for (size_t m = 0; m < Marks.size(); ++m) {
        if (Places[m].Row < 0) {
            continue;
        }
        const QRect Box(Places[m].Left, Places[m].Row * kTrendMarkStrip, Wants[m].Width,
                        kFlagHeight);
        Painter.fillRect(Box, QColor::fromRgb(TrendMarkColor(Marks[m].Kind, Palette)));
        Painter.drawText(Box, Qt::AlignCenter, QString::fromLatin1(FlagWord(Marks[m].Kind)));
    }
}

// The time grid's labels at the foot, each right of its line and all kept inside the picture.
void DrawTimeLabels(QPainter& Painter, const std::vector<double>& GridTimes,
                    const std::vector<int32_t>& GridXs, double Step, int32_t Width, int32_t Height,
                    const TTrendPalette& Palette) {
    Painter.setPen(QColor::fromRgb(Palette.Label));
    std::vector<QString> Texts;
    std::vector<int32_t> Widths;
    for (double T : GridTimes) {
        Texts.push_back(QString::fromStdString(RunTimeText(T, Step)));
        Widths.push_back(Painter.fontMetrics().horizontalAdvance(Texts.back()));
    }
    const std::vector<std::optional<int32_t>> Lefts = TimeLabelLefts(GridXs, Widths, Width);
    const int32_t AxisTop = Height - kTrendAxisHeight;
    for (size_t g = 0; g < Texts.size(); ++g) {
        if (Lefts[g]) {
            Painter.drawText(QPoint(*Lefts[g], Baseline(Painter, AxisTop, kTrendAxisHeight)),
                             Texts[g]);
        }
    }
}

QString LaneLabel(const TTrendLane& Lane) {
    QString Label = QString::fromStdString(Lane.Name);
    if (Lane.Bands.empty()) {
        return Label;
    }
    const TTrendBand& Band = Lane.Bands.back();
    Label += QStringLiteral("  %1 V").arg(QString::fromStdString(FloatToDecStr(2, Band.TarV)));
    if (Band.TolV) {
        Label += QStringLiteral(" \u00b1 %1 V")
                     .arg(QString::fromStdString(FloatToDecStr(2, *Band.TolV)));
    }
    return Label;
}

// A lane's name at its top left, and its volt labels at its left edge, each on its grid line,
// kept within the lane; one beside the name goes right of it.
void DrawLaneLabels(QPainter& Painter, const TTrendLane& Lane, const TLaneRange& Range,
                    const TLaneBox& Box, const TTrendPalette& Palette) {
    const QString Name = LaneLabel(Lane);
    Painter.setPen(QColor::fromRgb(TrendMeanColor(Lane.Color, Palette)));
    Painter.drawText(QPoint(4, Box.Top + 1 + Painter.fontMetrics().ascent()), Name);
    if (Palette.Paper) {
        return;
    }
    const int32_t NameRight = 4 + Painter.fontMetrics().horizontalAdvance(Name);
    const double Step = TrendVoltStep(Range, Box);
    const TLaneRows Rows(Range, Box);
    const int32_t Lowest = Box.Top + Box.Height - kVoltLabelHeight;
    Painter.setPen(QColor::fromRgb(Palette.VoltLabel));
    for (double V : VoltTicks(Range, Step)) {
        const int32_t Top = std::max(std::min(Rows.Y(V) - kVoltLabelHeight / 2, Lowest), Box.Top);
        const int32_t Left = Top < Box.Top + kLaneNameHeight ? NameRight + 12 : 3;
        Painter.drawText(QPoint(Left, Baseline(Painter, Top, kVoltLabelHeight)),
                         QString::fromStdString(VoltTickText(V, Step)));
    }
}

}  // namespace

QRgb TrendBandColor(TColor Relay, const TTrendPalette& Palette) {
    return Palette.Paper ? Tint(Relay, 22) : Shade(Relay, 30);
}

QRgb TrendEnvelopeColor(TColor Relay, const TTrendPalette& Palette) {
    return Palette.Paper ? Tint(Relay, 55) : Shade(Relay, 65);
}

QRgb TrendMeanColor(TColor Relay, const TTrendPalette& Palette) {
    return Shade(Relay, Palette.Paper ? 70 : 100);
}

QRgb TrendMarkColor(TTrendMarkKind Kind, const TTrendPalette& Palette) {
    if (Palette.Paper) {
        // Darker, to stand out from white as the window's do from black.
        switch (Kind) {
            case tmHalt:
                return 0xffc08000;
            case tmPause:
                return 0xff4040c0;
            case tmResume:
                return 0xff008000;
            case tmReset:
                return 0xff000000;
            case tmDeviceError:
                return 0xffc04000;
            case tmEnd:
                return 0xff8040a0;
        }
    }
    switch (Kind) {
        case tmHalt:
            return 0xffffff00;
        case tmPause:
            return 0xff8080ff;
        case tmResume:
            return 0xff80ff80;
        case tmReset:
            return 0xffffffff;
        case tmDeviceError:
            return 0xffff8000;
        case tmEnd:
            return 0xffe0a0ff;
    }
    return 0xffffffff;
}

double TrendVoltStep(const TLaneRange& Range, const TLaneBox& Box) {
    return VoltTickStep((Range.High - Range.Low) / std::max(Box.Height - 1, 1),
                        kTrendVoltGridPixels);
}

TLaneBox TrendLaneBox(int32_t Height, int32_t Count, int32_t k) {
    return LaneBox(kTrendMarkStrip, std::max(Height - kTrendMarkStrip - kTrendAxisHeight, 0), Count,
                   k);
}

void DrawTrend(QImage& Image, const TTrendData& Data, const TTrendView& View, uint32_t Shown,
               const TTrendPalette& Palette) {
    const int32_t Width = Image.width();
    const int32_t Height = Image.height();
    if (Width <= 0 || Height <= 0 || !(View.SpanSecs > 0)) {
        Image.fill(Palette.Background);
        return;
    }
    std::vector<int32_t> Lanes;
    for (int32_t i = 0; i < Data.LaneCount(); ++i) {
        if ((Shown & (1u << i)) != 0) {
            Lanes.push_back(i);
        }
    }
    const double Step = TimeGridStep(View.SpanSecs / Width, kGridLabelPixels);
    std::vector<double> GridTimes;
    std::vector<int32_t> GridXs;
    for (double T = std::ceil(View.FromSecs / Step) * Step; T < View.FromSecs + View.SpanSecs;
         T += Step) {
        GridTimes.push_back(T);
        GridXs.push_back(static_cast<int32_t>(std::floor(TimeX(T, View, Width))));
    }
    std::vector<int32_t> MarkXs;
    for (const TTrendMark& Mark : Data.Marks()) {
        MarkXs.push_back(MarkColumn(Mark.Secs, View, Width));
    }

    TPixels P(Image);
    const TLaneDrawing Drawing{Data, View, Width, GridXs, MarkXs, Palette};
    const auto Count = static_cast<int32_t>(Lanes.size());
    std::vector<TTrendSummary> Columns(static_cast<size_t>(Width) * Lanes.size());
    std::vector<TLaneRead> Read;
    // Each lane draws its own background; the rows around them are filled here.
    int32_t FilledTo = 0;
    for (int32_t k = 0; k < Count; ++k) {
        const TLaneBox Box = TrendLaneBox(Height, Count, k);
        P.Fill(0, Width, FilledTo, Box.Top, Palette.Background);
        Read.push_back(ReadLane(Drawing, Lanes[static_cast<size_t>(k)], Box,
                                std::span(Columns).subspan(static_cast<size_t>(k * Width),
                                                           static_cast<size_t>(Width))));
        DrawLaneBehind(P, Drawing, Read.back());
        P.Fill(0, Width, Box.Top + Box.Height, Box.Top + Box.Height + 1, Palette.LaneEdge);
        FilledTo = Box.Top + Box.Height + 1;
    }
    P.Fill(0, Width, FilledTo, Height, Palette.Background);

    QPainter Painter(&Image);
    QFont Font = Painter.font();
    Font.setPixelSize(kLabelFontPixels);
    Painter.setFont(Font);
    for (const TLaneRead& L : Read) {
        DrawLaneLabels(Painter, Data.Lane(L.Index), L.Range, L.Box, Palette);
    }
    // The painter writes the same pixels: it is done before they are written again directly.
    Painter.end();
    for (const TLaneRead& L : Read) {
        DrawReadings(P, Drawing, L);
    }
    Painter.begin(&Image);
    Painter.setFont(Font);
    DrawTimeLabels(Painter, GridTimes, GridXs, Step, Width, Height, Palette);
    DrawFlags(Painter, Data.Marks(), MarkXs, Width, Palette);
    Painter.setFont(Font);
    if (Count == 0) {
        Painter.setPen(QColor::fromRgb(Palette.Label));
        Painter.drawText(QRect(0, 0, Width, Height), Qt::AlignCenter,
                         QStringLiteral("No readings to show yet: a run's trend begins at its "
                                        "start."));
    }
}

}  // namespace quillon
