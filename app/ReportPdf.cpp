#include "app/ReportPdf.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <vector>

#include "app/ReportMetadata.h"
#include "app/ReportPlot.h"
#include "platform/DataFiles.h"
#include "run/record/EventDetails.h"
#include "run/record/RunJson.h"
#include "run/record/RunVerdict.h"
#include "support/ScanBitmaps.h"
#include "support/TheseUtils.h"
#include "ui/DiagramMetrics.h"
#include "ui/TimingDiagram.h"

namespace quillon {

namespace {

// Points: the writer's resolution is set to 72 dots an inch.
constexpr double kTextPoints = 9;
// The least height of a row, in points; wrapped text makes a row taller.
constexpr double kRowHeight = 13;
constexpr int kMarginMillimetres = 15;

// The header line above and the page's number below the text of every page.
constexpr double kHeaderHeight = 20;
constexpr double kFooterHeight = 16;
constexpr double kFurniturePoints = 7.5;
// The logo's height on the first page; a logo file is a picture of a few hundred kilobytes.
constexpr double kLogoHeight = 42;
constexpr size_t kMostLogoBytes = size_t{8} << 20;

// The diagram is drawn at the window's scale, a pixel a point, then shrunk to the page.
constexpr int32_t kDiagramWidth = 900;

const QColor kSimulatedColor(0xB0, 0x30, 0x00);

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

// Volts to three places always, so that a column's decimals line up.
std::string Volts(double Value) {
    char Text[48];
    std::snprintf(Text, sizeof Text, "%.3f V", Value);
    return Text;
}

// The verdict's colours: green, red, amber.
QColor VerdictColor(TRunVerdictKind Kind) {
    switch (Kind) {
        case rvPass:
            return {0x1E, 0x8E, 0x3E};
        case rvFail:
            return {0xC6, 0x28, 0x28};
        case rvIncomplete:
            return {0xE0, 0x8E, 0x00};
    }
    return Qt::black;
}

// What stands at the top and foot of every page.
struct TPageFurniture {
    std::string Header;  // customer, reference, start
    bool Simulated = false;
    int32_t Pages = 0;  // none known yet: the first pass counts them
};

// How a table row is set: plain, as a header, or in a fixed-width font for digests.
enum TRowStyle : uint8_t { rsPlain, rsHeader, rsFixed };

// Writes down the pages: a line or a row at a time, a new page when the next does not fit.
class TPageWriter {
  public:
    TPageWriter(QPdfWriter& Writer, QPainter& Painter, TPageFurniture Furniture)
        : Writer_(Writer),
          Painter_(Painter),
          Furniture_(std::move(Furniture)),
          Width_(Painter.viewport().width()),
          Height_(Painter.viewport().height() - kFooterHeight) {
        // Words stay whole; only a digest breaks where it must.
        Wrap_.setWrapMode(QTextOption::WordWrap);
        Digest_.setWrapMode(QTextOption::WrapAnywhere);
        BeginPage();
    }

    // The last page's foot; the number of pages drawn.
    int32_t Finish() {
        EndPage();
        return Page_;
    }

    // The run's verdict in a coloured band across the page, its reason beneath.
    void Verdict(const TRunVerdict& Verdict) {
        constexpr double kBand = 34;
        Painter_.setFont(Font(kTextPoints, false));
        const QRectF Reason =
            Painter_.boundingRect(QRectF(0, 0, Width_, 10000), Q(Verdict.Reason), Wrap_);
        Room(kBand + Reason.height() + 10);
        Painter_.fillRect(QRectF(0, Y_, Width_, kBand), VerdictColor(Verdict.Kind));
        Painter_.setPen(Qt::white);
        Painter_.setFont(Font(20, true));
        Painter_.drawText(QRectF(10, Y_, Width_ - 20, kBand), Qt::AlignLeft | Qt::AlignVCenter,
                          Q(VerdictWord(Verdict.Kind)));
        Painter_.setPen(Qt::black);
        Y_ += kBand + 3;
        Painter_.setFont(Font(kTextPoints, false));
        Painter_.drawText(QRectF(0, Y_, Width_, Reason.height()), Q(Verdict.Reason), Wrap_);
        Y_ += Reason.height() + 7;
    }

    // A picture at the top right of the page, beside what follows.
    void Logo(const QImage& Image) {
        const double Width = kLogoHeight * Image.width() / std::max(Image.height(), 1);
        Painter_.drawImage(QRectF(Width_ - Width, Y_, Width, kLogoHeight), Image);
    }

    // Lines to sign on by hand, kept together on one page.
    void SignOff() {
        constexpr double kLine = 30;
        const char* const Labels[] = {"Tested by", "Checked by"};
        Room(kLine * 2 + 30);
        Heading("Sign-off");
        Painter_.setFont(Font(kTextPoints, false));
        for (const char* Label : Labels) {
            Y_ += kLine;
            Painter_.drawText(QPointF(0, Y_ - 2), Label);
            Painter_.drawLine(QPointF(60, Y_), QPointF(Width_ * 0.6, Y_));
            Painter_.drawText(QPointF(Width_ * 0.64, Y_ - 2), "Date");
            Painter_.drawLine(QPointF(Width_ * 0.64 + 28, Y_), QPointF(Width_, Y_));
        }
        Y_ += 10;
    }

    void Heading(const std::string& Text, double Points = 12) {
        // A heading keeps its first two rows with it.
        Room(Points * 2.2 + 2 * kRowHeight);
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
        const QTextOption& Wrap = Style == rsFixed ? Digest_ : Wrap_;
        double Height = kRowHeight;
        std::vector<QRectF> Boxes;
        double X = 0;
        for (size_t i = 0; i < Cells.size(); ++i) {
            const double CellWidth = Shares[i] * Width_;
            const QRectF Box(X + 2, 0, CellWidth - 4, 10000);
            const QRectF Needed = Painter_.boundingRect(Box, Q(Cells[i]), Wrap);
            Height = std::max(Height, Needed.height() + 3);
            Boxes.push_back(Box);
            X += CellWidth;
        }
        Room(Height);
        if (Style == rsHeader) {
            Painter_.fillRect(QRectF(0, Y_, Width_, Height), QColor(0xE8, 0xE8, 0xE8));
        }
        for (size_t i = 0; i < Cells.size(); ++i) {
            Painter_.drawText(Boxes[i].translated(0, Y_ + 1.5), Q(Cells[i]), Wrap);
        }
        Y_ += Height;
        Painter_.setPen(QColor(0xC0, 0xC0, 0xC0));
        Painter_.drawLine(QPointF(0, Y_), QPointF(Width_, Y_));
        Painter_.setPen(Qt::black);
        Painter_.setFont(Font(kTextPoints, false));
    }

    // Height points across the width, drawn by Draw into the box it is given.
    // The pass that counts the pages only keeps its room.
    void Block(double Height, const std::function<void(QPainter&, const QRectF&)>& Draw) {
        Room(Height);
        if (Furniture_.Pages != 0) {
            Draw(Painter_, QRectF(0, Y_, Width_, Height));
        }
        Y_ += Height;
    }

    // A picture across the width, as tall as its shape makes it.
    void Picture(const QImage& Image) {
        // Keeps the picture's proportions: an image of 900 by 168 on a width of 510 points becomes
        // about 95 points tall. The lower bound of 1 avoids a division by zero for an empty image.
        const double Height = Width_ * Image.height() / std::max(Image.width(), 1);
        Room(Height + 6);
        Painter_.drawImage(QRectF(0, Y_ + 3, Width_, Height), Image);
        Y_ += Height + 6;
    }

  private:
    // Without shaping the font sets no ligatures: "Off" and "fi" come out of the PDF as the
    // letters they are, for a search or a copy.
    static QFont Font(double Points, bool Bold) {
        QFont Font("DejaVu Sans");
        Font.setPointSizeF(Points);
        Font.setBold(Bold);
        Font.setStyleStrategy(QFont::PreferNoShaping);
        return Font;
    }
    static QFont FixedFont() {
        QFont Font("DejaVu Sans Mono");
        Font.setStyleHint(QFont::Monospace);
        Font.setPointSizeF(kTextPoints - 1);
        Font.setStyleStrategy(QFont::PreferNoShaping);
        return Font;
    }
    void Room(double Height) {
        if (Y_ + Height > Height_ && Y_ > kHeaderHeight) {
            EndPage();
            Writer_.newPage();
            BeginPage();
        }
    }
    // The header line: the run's customer, reference and start, and a simulated run said so.
    void BeginPage() {
        ++Page_;
        const QFont Before = Painter_.font();
        Painter_.setFont(Font(kFurniturePoints, false));
        const QRectF Line(0, 0, Width_, kHeaderHeight - 8);
        Painter_.setPen(QColor(0x50, 0x50, 0x50));
        Painter_.drawText(Line, Qt::AlignLeft | Qt::AlignVCenter, Q(Furniture_.Header));
        if (Furniture_.Simulated) {
            Painter_.setPen(kSimulatedColor);
            Painter_.setFont(Font(kFurniturePoints, true));
            Painter_.drawText(Line, Qt::AlignRight | Qt::AlignVCenter,
                              "SIMULATED RUN: no unit was tested");
        }
        Painter_.setPen(QColor(0xA0, 0xA0, 0xA0));
        Painter_.drawLine(QPointF(0, kHeaderHeight - 6), QPointF(Width_, kHeaderHeight - 6));
        Painter_.setPen(Qt::black);
        Painter_.setFont(Before);
        Y_ = kHeaderHeight;
    }
    // "Page n of m" at the foot, once the pages are counted.
    void EndPage() {
        if (Furniture_.Pages == 0) {
            return;
        }
        const QFont Before = Painter_.font();
        Painter_.setFont(Font(kFurniturePoints, false));
        Painter_.setPen(QColor(0x50, 0x50, 0x50));
        Painter_.drawText(
            QRectF(0, Height_ + 4, Width_, kFooterHeight - 4), Qt::AlignRight | Qt::AlignBottom,
            Q("Page " + std::to_string(Page_) + " of " + std::to_string(Furniture_.Pages)));
        Painter_.setPen(Qt::black);
        Painter_.setFont(Before);
    }

    QPdfWriter& Writer_;
    QPainter& Painter_;
    TPageFurniture Furniture_;
    double Width_;
    double Height_;
    double Y_ = 0;
    int32_t Page_ = 0;
    QTextOption Wrap_;
    QTextOption Digest_;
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

// An event without a run time gets an empty cell, which keeps it apart from one at zero seconds.
std::string RunTime(const std::optional<int32_t>& Secs) {
    return Secs ? SecsToStr(*Secs, sfFull) : "";
}

// The lab's logo, or a null image when there is none to draw; what is wrong with the file is
// one line on standard error, and the report goes on without it.
QImage LogoImage(const std::string& Path) {
    if (Path.empty()) {
        return {};
    }
    const TUserFileRead File = ReadUserFile(Path, kMostLogoBytes);
    QImage Image;
    if (File.Error.empty()) {
        Image.loadFromData(reinterpret_cast<const uchar*>(File.Contents.data()),
                           static_cast<int>(File.Contents.size()));
    }
    if (Image.isNull()) {
        std::cerr << "Report logo " << Path << ": "
                  << (File.Error.empty() ? "not a picture this program reads" : File.Error)
                  << "; the report is made without it\n";
    }
    return Image;
}

void DrawRun(TPageWriter& Page, const TRunReport& Report, const QImage& Logo) {
    const TTestPlan& Plan = Report.Plan;
    if (!Logo.isNull()) {
        Page.Logo(Logo);
    }
    Page.Heading(Report.Lab.empty() ? "Run report" : Report.Lab + ": run report", 16);
    Page.Verdict(RunVerdict(Report));
    Page.Fact("Unit under test", Report.Unit);
    Page.Fact("Customer", Plan.CustomerStr);
    Page.Fact("Reference", Plan.RefNumStr);
    if (!Report.Lab.empty()) {
        Page.Fact("Lab", Report.Lab);
    }
    Page.Fact("Program", Report.Program);
    Page.Fact("Devices", Report.Devices);
    if (Report.Simulated) {
        Page.Fact("Simulated", "yes: run on the built-in simulated bench, no unit was tested");
    }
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
                  Volts(Relay.TarV), "± " + Volts(Relay.TolV)},
                 PlanShares);
    }
    Page.Picture(DiagramPicture(Plan));
}

void DrawPlots(TPageWriter& Page, const TReportPlots& Plots) {
    Page.Heading("Voltage");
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
             Any ? Volts(Stats.StdDev()) : "", std::to_string(Report.Tally.Switches[i]),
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
        Page.Row({"No events kept of this run."}, {1.0});
        return;
    }
    const std::vector<double> Shares = {0.21, 0.1, 0.2, 0.07, 0.42};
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

// Every page of the report; the number of pages drawn.
int32_t DrawReport(QPdfWriter& Writer, QPainter& Painter, const TRunReport& Report,
                   const TReportPlots& Plots, const QImage& Logo, int32_t Pages) {
    const std::string Header = "Customer " + Report.Plan.CustomerStr + "  ·  Reference " +
                               Report.Plan.RefNumStr + "  ·  Started " +
                               LocalTimeText(Report.Started);
    TPageWriter Page(Writer, Painter, {Header, Report.Simulated, Pages});
    DrawRun(Page, Report, Logo);
    DrawPlots(Page, Plots);
    DrawResults(Page, Report);
    DrawEvents(Page, Report);
    DrawFiles(Page, Report);
    Page.SignOff();
    return Page.Finish();
}

void SetUp(QPdfWriter& Writer, const TRunReport& Report) {
    Writer.setResolution(72);
    Writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter));
    Writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    Writer.setTitle(Q(ReportTitle(Report)));
    Writer.setCreator(Q(Report.Program));
    Writer.setDocumentXmpMetadata(ReportXmp(Report));
}

}  // namespace

std::string WriteReportPdf(const TRunReport& Report, const std::string& Path) {
    const QImage Logo = LogoImage(Report.Logo);
    const TReportPlots Plots(Report, std::filesystem::path(Path).parent_path().string());
    // "Page n of m" needs m before the first page is done: the pages are counted by drawing
    // them once aside.
    QBuffer Counted;
    Counted.open(QIODevice::WriteOnly);
    QPdfWriter Counting(&Counted);
    SetUp(Counting, Report);
    QPainter Painter;
    if (!Painter.begin(&Counting)) {
        return "the PDF file cannot be made";
    }
    const int32_t Pages = DrawReport(Counting, Painter, Report, Plots, Logo, 0);
    Painter.end();

    QPdfWriter Writer(Q(Path));
    SetUp(Writer, Report);
    if (!Painter.begin(&Writer)) {
        return "the PDF file cannot be made";
    }
    DrawReport(Writer, Painter, Report, Plots, Logo, Pages);
    if (!Painter.end()) {
        return "the PDF file cannot be written";
    }
    return "";
}

}  // namespace quillon
