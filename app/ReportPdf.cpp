#include "app/ReportPdf.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/ReportPlot.h"
#include "run/record/EventDetails.h"
#include "run/record/RunJson.h"
#include "support/ScanBitmaps.h"
#include "support/TheseUtils.h"
#include "ui/DiagramMetrics.h"
#include "ui/TimingDiagram.h"

namespace quillon {

namespace {

// Points: the writer's resolution is set to 72 dots an inch.
constexpr double kTextPoints = 9;
constexpr double kRowHeight = 13;
constexpr int kMarginMillimetres = 15;

// The diagram is drawn at the window's scale, a pixel a point, then shrunk to the page.
constexpr int32_t kDiagramWidth = 900;

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

std::string Volts(double Value, int Decimals = 3) {
    return FloatToDecStr(Decimals, Value) + " V";
}

// How a table row is set: plain, as a header, or in a fixed-width font for digests.
enum TRowStyle : uint8_t { rsPlain, rsHeader, rsFixed };

// Writes down the pages: a line or a row at a time, a new page when the next does not fit.
class TPageWriter {
  public:
    TPageWriter(QPdfWriter& Writer, QPainter& Painter)
        : Writer_(Writer),
          Painter_(Painter),
          Width_(Painter.viewport().width()),
          Height_(Painter.viewport().height()) {
        Painter_.setFont(Font(kTextPoints, false));
        // Words stay whole where they fit; a digest or a long path breaks where it must.
        Wrap_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    void Heading(const std::string& Text, double Points = 12) {
        Room(Points * 2.2);
        Y_ += Points * 0.8;
        Painter_.setFont(Font(Points, true));
        Painter_.drawText(QRectF(0, Y_, Width_, Points * 1.4), Qt::AlignLeft | Qt::AlignBottom,
                          Q(Text));
        Y_ += Points * 1.6;
        Painter_.setFont(Font(kTextPoints, false));
    }

    // "Label: value" pairs, the labels in a column of their own.
    void Fact(const std::string& Label, const std::string& Value) {
        Row({Label, Value}, {0.2, 0.8});
    }

    // One row of a table: each cell a share of the width, wrapped within it.
    void Row(const std::vector<std::string>& Cells, const std::vector<double>& Shares,
             TRowStyle Style = rsPlain) {
        Painter_.setFont(Style == rsFixed ? FixedFont() : Font(kTextPoints, Style == rsHeader));
        double Height = kRowHeight;
        std::vector<QRectF> Boxes;
        double X = 0;
        for (size_t i = 0; i < Cells.size(); ++i) {
            const double CellWidth = Shares[i] * Width_;
            const QRectF Box(X + 2, 0, CellWidth - 4, 10000);
            const QRectF Needed = Painter_.boundingRect(Box, Q(Cells[i]), Wrap_);
            Height = std::max(Height, Needed.height() + 3);
            Boxes.push_back(Box);
            X += CellWidth;
        }
        Room(Height);
        if (Style == rsHeader) {
            Painter_.fillRect(QRectF(0, Y_, Width_, Height), QColor(0xE8, 0xE8, 0xE8));
        }
        for (size_t i = 0; i < Cells.size(); ++i) {
            Painter_.drawText(Boxes[i].translated(0, Y_ + 1.5),
                              Qt::TextWrapAnywhere | Qt::AlignLeft, Q(Cells[i]));
        }
        Y_ += Height;
        Painter_.setPen(QColor(0xC0, 0xC0, 0xC0));
        Painter_.drawLine(QPointF(0, Y_), QPointF(Width_, Y_));
        Painter_.setPen(Qt::black);
        Painter_.setFont(Font(kTextPoints, false));
    }

    // Height points across the width, drawn by Draw into the box it is given.
    void Block(double Height, const std::function<void(QPainter&, const QRectF&)>& Draw) {
        Room(Height);
        Draw(Painter_, QRectF(0, Y_, Width_, Height));
        Y_ += Height;
    }

    // A picture across the width, as tall as its shape makes it.
    void Picture(const QImage& Image) {
        const double Height = Width_ * Image.height() / std::max(Image.width(), 1);
        Room(Height + 6);
        Painter_.drawImage(QRectF(0, Y_ + 3, Width_, Height), Image);
        Y_ += Height + 6;
    }

  private:
    static QFont Font(double Points, bool Bold) {
        QFont Font("DejaVu Sans");
        Font.setPointSizeF(Points);
        Font.setBold(Bold);
        return Font;
    }
    static QFont FixedFont() {
        QFont Font("DejaVu Sans Mono");
        Font.setStyleHint(QFont::Monospace);
        Font.setPointSizeF(kTextPoints - 1);
        return Font;
    }
    void Room(double Height) {
        if (Y_ + Height > Height_ && Y_ > 0) {
            Writer_.newPage();
            Y_ = 0;
        }
    }

    QPdfWriter& Writer_;
    QPainter& Painter_;
    double Width_;
    double Height_;
    double Y_ = 0;
    QTextOption Wrap_;
};

QImage DiagramPicture(const TTestPlan& Plan) {
    TTestPlan Shown = Plan;
    Shown.ViewCycles = 1;
    Shown.ViewSpanSecs = Shown.TargetSpanSecs();
    const int32_t Height = 24 + 36 * Shown.PSCount;
    const TDiagramMetrics Metrics =
        GetDiagramMetrics(kDiagramWidth, Height, Shown.PSCount, Shown.ViewSpanSecs);
    TScanBitmap Bitmap;
    Bitmap.SetSize(Metrics.Width, Metrics.Height);
    DrawDiagram(Bitmap, Metrics, Shown, false, 0, kPaperDiagramPalette);
    return Bitmap.Image().copy();
}

std::string RunTime(const std::optional<int32_t>& Secs) {
    return Secs ? SecsToStr(*Secs, sfFull) : "";
}

void DrawRun(TPageWriter& Page, const TRunReport& Report) {
    const TTestPlan& Plan = Report.Plan;
    Page.Heading("Run report", 16);
    Page.Fact("Customer", Plan.CustomerStr);
    Page.Fact("Reference", Plan.RefNumStr);
    Page.Fact("Program", Report.Program);
    Page.Fact("Devices", Report.Devices);
    Page.Fact("Started", LocalTimeText(Report.Started));
    Page.Fact("Ended", LocalTimeText(Report.Ended));
    Page.Fact("Run time", SecsToStr(static_cast<int32_t>(std::floor(Report.RunSecs)), sfFull) +
                              " of " + SecsToStr(Plan.CountdownTotalSecs, sfFull));
    Page.Fact("Cycles completed", std::to_string(Report.CyclesDone));
    Page.Fact("How it ended", RunEndingText(Report.Ending));
    Page.Fact("Plan carried out", Report.Tally.MissedSwitches == 0
                                      ? "yes"
                                      : "no: " + MissedSwitchesDetail(Report.Tally.MissedSwitches));

    Page.Heading("Plan");
    Page.Fact("Cycle", SecsToStr(Plan.RepeatCycleSecs, sfFull));
    Page.Fact("Overall time", SecsToStr(Plan.CountdownTotalSecs, sfFull));
    Page.Fact("Log", "every " + std::to_string(Plan.LogDivisor) +
                         (Plan.LogDivisor == 1 ? " cycle" : " cycles"));
    const std::vector<double> PlanShares = {0.2, 0.2, 0.2, 0.2, 0.2};
    Page.Row({"Relay", "On", "Off", "Target", "Tolerance"}, PlanShares, rsHeader);
    for (int32_t i = 0; i < Plan.PSCount; ++i) {
        const TPData& Relay = Plan.Plan[i];
        Page.Row({Relay.Name, SecsToStr(Relay.On, sfFull), SecsToStr(Relay.Off, sfFull),
                  Volts(Relay.TarV, 2), "± " + Volts(Relay.TolV, 2)},
                 PlanShares);
    }
    Page.Picture(DiagramPicture(Plan));
}

void DrawPlots(TPageWriter& Page, const TRunReport& Report, const std::string& Folder) {
    Page.Heading("Voltage");
    const TReportPlots Plots(Report, Folder);
    for (int32_t i = 0; i < Plots.Count(); ++i) {
        Page.Block(TReportPlots::Height(),
                   [&](QPainter& Painter, const QRectF& Box) { Plots.Draw(Painter, Box, i); });
    }
    for (const std::string& Line : Plots.Notes()) {
        Page.Row({Line}, {1.0});
    }
}

void DrawResults(TPageWriter& Page, const TRunReport& Report) {
    Page.Heading("Results");
    const std::vector<double> Shares = {0.07, 0.1, 0.1, 0.1, 0.1, 0.1, 0.11, 0.16, 0.16};
    Page.Row({"Relay", "Readings", "Min", "Max", "Mean", "Std dev", "Switches", "To low limit",
              "To high limit"},
             Shares, rsHeader);
    for (int32_t i = 0; i < Report.Plan.PSCount; ++i) {
        const TPData& Relay = Report.Plan.Plan[i];
        const TReadingStats& Stats = Report.Tally.Stats[i];
        const bool Any = Stats.Count > 0;
        Page.Row(
            {Relay.Name, std::to_string(Stats.Count), Any ? Volts(Stats.Min) : "",
             Any ? Volts(Stats.Max) : "", Any ? Volts(Stats.Mean) : "",
             Any ? Volts(Stats.StdDev(), 4) : "", std::to_string(Report.Tally.Switches[i]),
             Any ? Volts(LowMargin(Relay, Stats)) : "", Any ? Volts(HighMargin(Relay, Stats)) : ""},
            Shares);
    }
    Page.Row({"To low limit, to high limit: how close the readings came to each limit; negative "
              "beyond it. Std dev: the readings' standard deviation."},
             {1.0});
}

void DrawEvents(TPageWriter& Page, const TRunReport& Report) {
    Page.Heading("Events");
    if (Report.Tally.Events.empty()) {
        Page.Row({"No halt, pause or error during the run."}, {1.0});
        return;
    }
    const std::vector<double> Shares = {0.2, 0.1, 0.15, 0.07, 0.48};
    Page.Row({"Time", "Run time", "Event", "Relay", "Detail"}, Shares, rsHeader);
    for (const TRunEvent& Event : Report.Tally.Events) {
        Page.Row({LocalTimeText(Event.Time), RunTime(Event.RunSecs), EventName(Event.Kind),
                  Event.Relay, Event.Detail},
                 Shares);
    }
    if (Report.Tally.EventsLeftOut > 0) {
        Page.Row({std::to_string(Report.Tally.EventsLeftOut) +
                  " more events, most of them device errors and recoveries, are in the events "
                  "files only."},
                 {1.0});
    }
}

void DrawFiles(TPageWriter& Page, const TRunReport& Report) {
    Page.Heading("Files");
    const std::vector<double> Shares = {0.24, 0.1, 0.66};
    Page.Row({"File", "Bytes", "SHA-256"}, Shares, rsHeader);
    for (const TReportedFile& File : Report.Files) {
        Page.Row({File.Name, std::to_string(File.Bytes), File.Sha256}, Shares, rsFixed);
    }
}

}  // namespace

std::string WriteReportPdf(const TRunReport& Report, const std::string& Path) {
    QPdfWriter Writer(Q(Path));
    Writer.setResolution(72);
    Writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter));
    Writer.setTitle(Q("Run report " + LocalTimeText(Report.Ended)));
    Writer.setCreator(Q(Report.Program));
    QPainter Painter;
    if (!Painter.begin(&Writer)) {
        return "the PDF file cannot be made";
    }
    TPageWriter Page(Writer, Painter);
    DrawRun(Page, Report);
    DrawPlots(Page, Report, std::filesystem::path(Path).parent_path().string());
    DrawResults(Page, Report);
    DrawEvents(Page, Report);
    DrawFiles(Page, Report);
    if (!Painter.end()) {
        return "the PDF file cannot be written";
    }
    return "";
}

}  // namespace quillon
