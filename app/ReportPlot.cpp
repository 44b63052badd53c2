#include "app/ReportPlot.h"

#include <QFont>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

#include "support/TheseUtils.h"
#include "ui/TrendGeometry.h"
#include "ui/TrendPicture.h"

namespace quillon {

namespace {

// Points, as the PDF's painter is set: 72 to the inch.
constexpr double kTitleHeight = 14;
constexpr double kVoltGutter = 48;
constexpr double kRightPad = 4;
constexpr double kPictureHeight = 130;
constexpr double kTimeRow = 12;
constexpr double kAfter = 8;
constexpr double kLabelPoints = 7;
// The picture's resolution: its lines print sharply (the picture is not smoothed), a log
// interval of its own, such as a halt's, is a column wide enough to see, and the trend's own
// lane label reads at about 5 points.
constexpr double kPictureDpi = 150;
// DrawTrend's time grid stands at least this many of its pixels apart; the time labels go on
// every so many of its lines.
constexpr double kPictureGridPixels = 90;
constexpr double kTimeLabelPoints = 56;
constexpr double kVoltTickPoints = 22;

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

// As the report's own text: unshaped, so it extracts as typed.
QFont Font(double Points, bool Bold = false) {
    QFont Font("DejaVu Sans");
    Font.setPointSizeF(Points);
    Font.setBold(Bold);
    Font.setStyleStrategy(QFont::PreferNoShaping);
    return Font;
}

int32_t Pixels(double Points) {
    return std::max(1, static_cast<int32_t>(std::lround(Points / 72 * kPictureDpi)));
}

// "5.000 V ± 0.100 V", three decimals even where they are zeros.
std::string FixedVolts(double V) {
    const std::string Text = FloatToDecStr(3, V);
    const size_t Point = Text.find('.');
    const size_t Decimals = Point == std::string::npos ? 0 : Text.size() - Point - 1;
    return Text + (Point == std::string::npos ? "." : "") + std::string(3 - Decimals, '0') + " V";
}

}  // namespace

TReportPlots::TReportPlots(const TRunReport& Report, const std::string& Folder)
    : Report_(Report), Read_(ReadReportTrend(Report, Folder)), Trend_(Read_.Trend) {}

int32_t TReportPlots::Count() const {
    return Trend_.Rows > 0 ? Trend_.Data.LaneCount() : 0;
}

double TReportPlots::Height() {
    return kTitleHeight + kPictureHeight + kTimeRow + kAfter;
}

void TReportPlots::Draw(QPainter& Painter, const QRectF& Box, int32_t Relay) const {
    const TTrendData& Data = Trend_.Data;
    const TTrendLane& Lane = Data.Lane(Relay);
    const TPData& Plan = Report_.Plan.Plan[static_cast<size_t>(Relay)];
    Painter.save();
    Painter.setFont(Font(9, true));
    Painter.setPen(Qt::black);
    Painter.drawText(
        QRectF(Box.left(), Box.top(), Box.width(), kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
        Q(Plan.Name + ": " + FixedVolts(Plan.TarV) + " \u00b1 " + FixedVolts(Plan.TolV)));

    // The picture without its own time labels, which the PDF sets as text below it.
    const QRectF Picture(Box.left() + kVoltGutter, Box.top() + kTitleHeight,
                         Box.width() - kVoltGutter - kRightPad, kPictureHeight);
    const int32_t Width = Pixels(Picture.width());
    const int32_t Height = Pixels(Picture.height());
    QImage Image(Width, Height + kTrendAxisHeight, QImage::Format_RGB32);
    const TTrendView View = WholeRunView(std::max(Data.EndSecs(), Trend_.EndSecs));
    DrawTrend(Image, Data, View, 1u << Relay, kPaperTrendPalette);
    Painter.setRenderHint(QPainter::LosslessImageRendering);
    Painter.drawImage(Picture, Image, QRectF(0, 0, Width, Height));
    Painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.5));
    Painter.drawRect(Picture);

    // The volt axis: the lane's range as DrawTrend fits it, from the same columns.
    std::vector<TTrendSummary> Columns(static_cast<size_t>(Width));
    Data.Columns(Relay, View.FromSecs, View.SpanSecs / Width, Columns);
    TTrendSummary InView;
    for (const TTrendSummary& S : Columns) {
        InView.Merge(S);
    }
    const TLaneRange Range = LaneRange(Lane.Bands, InView);
    const TLaneBox LaneBox = TrendLaneBox(Height + kTrendAxisHeight, 1, 0);
    const double PointsPerPixel = Picture.height() / Height;
    // Labels on the picture's own volt grid lines, on every one or every so many of them.
    const double GridStep = TrendVoltStep(Range, LaneBox);
    const double GridPoints =
        GridStep * (LaneBox.Height - 1) * PointsPerPixel / (Range.High - Range.Low);
    const double Step =
        GridStep *
        (GridPoints >= kVoltTickPoints ? 1 : VoltTickStep(1 / GridPoints, kVoltTickPoints));
    Painter.setFont(Font(kLabelPoints));
    Painter.setPen(QPen(Qt::black, 0.5));
    for (double V : VoltTicks(Range, Step)) {
        const double Y = Picture.top() + (ValueY(V, Range, LaneBox) + 0.5) * PointsPerPixel;
        Painter.drawLine(QPointF(Picture.left() - 3, Y), QPointF(Picture.left(), Y));
        Painter.drawText(QRectF(Box.left(), Y - 5, kVoltGutter - 5, 10),
                         Qt::AlignRight | Qt::AlignVCenter,
                         Q(FixedVolts(std::fabs(V) < Step * 1e-6 ? 0 : V)));
    }

    // The time axis: run time on every so many of the picture's grid lines.
    const double TimeStep = TimeGridStep(View.SpanSecs / Width, kPictureGridPixels);
    const double TimePoints = TimeStep / View.SpanSecs * Picture.width();
    const double LabelStep = TimeStep * std::ceil(kTimeLabelPoints / TimePoints);
    const double TimeTop = Picture.bottom();
    for (double T = 0; T <= View.FromSecs + View.SpanSecs; T += LabelStep) {
        const double X = Picture.left() + (T - View.FromSecs) / View.SpanSecs * Picture.width();
        Painter.drawLine(QPointF(X, TimeTop), QPointF(X, TimeTop + 3));
        // The first label stands right of its line, the last left of it, within the plot.
        const bool Last = X + kTimeLabelPoints / 2 > Box.right();
        const Qt::Alignment Align = T == 0 ? Qt::AlignLeft
                                    : Last ? Qt::AlignRight
                                           : Qt::AlignHCenter;
        const double Left = T == 0 ? X : Last ? X - kTimeLabelPoints : X - kTimeLabelPoints / 2;
        Painter.drawText(QRectF(Left, TimeTop + 3, kTimeLabelPoints, kTimeRow - 3),
                         Align | Qt::AlignTop, Q(RunTimeText(T, LabelStep)));
    }
    Painter.drawText(QRectF(Box.left(), TimeTop + 3, kVoltGutter - 5, kTimeRow - 3),
                     Qt::AlignRight | Qt::AlignTop, QStringLiteral("h:mm:ss"));
    Painter.restore();
}

std::vector<std::string> TReportPlots::Notes() const {
    std::vector<std::string> Notes;
    if (Count() == 0) {
        std::string Line = "No statistics rows of this run could be read, so there is no plot";
        if (!Read_.StoreFault.empty()) {
            Notes.push_back("The run's store was not used: " + Read_.StoreFault + ".");
        }
        if (!Trend_.Missing.empty()) {
            Line += ": " + Trend_.Missing.front();
            if (Trend_.Missing.size() > 1) {
                Line += " (and " + std::to_string(Trend_.Missing.size() - 1) + " more)";
            }
        }
        Notes.push_back(Line + ".");
        return Notes;
    }
    Notes.push_back(
        std::string("Each plot: the band shaded, ") +
        (Read_.FromStore ? "the lowest to highest reading of each stretch of the run's "
                           "store"
                         : "each log interval's lowest to highest reading") +
        " as the light trace, its mean as the dark line, red outside the band. Lines "
        "across: halt (amber), pause or the program's end (blue), resume (green), reset "
        "(black), device error (orange).");
    if (!Read_.StoreFault.empty()) {
        Notes.push_back("The run's store was not used: " + Read_.StoreFault +
                        "; the plots are drawn from the statistics rows.");
    }
    for (const TRunEvent& Event : Report_.Tally.Events) {
        if (Event.Kind == reResumedAfterInterruption && Event.RunSecs) {
            Notes.push_back("The program ended during the run and it went on at " +
                            SecsToStr(*Event.RunSecs, sfFull) +
                            " (the green line there): the plots hold its readings before and "
                            "after, from the " +
                            (Read_.FromStore ? "run's store." : "statistics rows."));
        }
    }
    for (const std::string& Line : Trend_.Missing) {
        Notes.push_back("Not plotted in full: " + Line + ".");
    }
    return Notes;
}

}  // namespace quillon
