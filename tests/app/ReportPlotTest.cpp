#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <cstdlib>
#include <string>

#include "app/ReportPdf.h"
#include "run/files/StatsLog.h"
#include "support/Sha256.h"
#include "tests/common/ScratchFiles.h"
#include "ui/TrendPicture.h"

namespace quillon {
namespace {

constexpr int32_t kRunSecs = 3600;
constexpr int32_t kRowSecs = 10;
constexpr int32_t kHaltSecs = 1800;
constexpr double kExcursionV = 5.4;

TLocalTime At(int32_t RunSecs) {
    const int32_t Secs = 9 * 3600 + RunSecs;
    return {2027, 1, 2, Secs / 3600, Secs / 60 % 60, Secs % 60, 0};
}

// An hour's run of PS1 and PS2, 5 V +- 0.1 V, a statistics row every 10 s: PS2 reads up to
// 5.4 V in the row of its halt at half time, its mean still in the band, and goes on after the
// resume. The rows of the run
// before it in the same file read 2 V, out of any band.
struct TExcursionRun {
    testkit::TScratchFolder Folder;
    TRunReport Report;

    TExcursionRun() {
        Report.Program = "Vandrel Quillon 6";
        Report.Plan.PSMAX = 2;
        Report.Plan.ApplyRelayCount(2);
        Report.Plan.CountdownTotalSecs = kRunSecs;
        Report.Started = At(0);
        Report.Ended = At(kRunSecs);
        Report.RunSecs = kRunSecs;
        std::string Text = std::string(kStatsHeader) + "\r\n";
        const auto Add = [&Text](const TLocalTime& Time, int32_t RunSecs, double Low, double High) {
            TRelayStats Interval;
            for (TReadingStats& Relay : Interval) {
                Relay.Add(Low);
                for (int k = 0; k < 10; ++k) {
                    Relay.Add(5.0);
                }
            }
            Interval[1].Add(High);
            Text += StatsRowLine(Time, "1/2/2027", RunSecs, 2, Interval) + "\r\n";
        };
        for (int32_t Secs = -600; Secs < 0; Secs += kRowSecs) {
            Add(At(Secs), kRunSecs + Secs, 2.0, 2.0);
        }
        for (int32_t Secs = kRowSecs; Secs <= kRunSecs; Secs += kRowSecs) {
            Add(At(Secs), Secs, 4.98, Secs == kHaltSecs ? kExcursionV : 5.02);
        }
        File("Stats 2027.01.02.csv", Text);
        Event(kHaltSecs, reHalted, "PS2, expected 5V, got 5.4V, limits 4.9V to 5.1V");
        Event(kHaltSecs + 30, reResumed, "Run time kept, the cycle starts again");
    }
    void File(const std::string& Name, const std::string& Text) {
        testkit::WriteWholeFile(Folder / Name, Text);
        Report.Files.push_back({"Stats", Name, Text.size(), Sha256Hex(Text)});
    }
    void Event(int32_t Secs, TRunEventKind Kind, const std::string& Detail) {
        Report.Tally.Events.push_back({At(Secs), Secs, Secs / 5, Kind, "PS2", Detail});
    }
    std::string Pdf() {
        const std::string Path = Folder / "Report.pdf";
        EXPECT_EQ(WriteReportPdf(Report, Path), "");
        return Path;
    }
};

std::string Run(const QString& Program, const QStringList& Arguments) {
    QProcess Process;
    Process.start(Program, Arguments);
    EXPECT_TRUE(Process.waitForFinished(60000)) << Program.toStdString();
    EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
    return Process.readAllStandardOutput().toStdString();
}

// The out-of-band red, whole or blended with the white around it where a picture's pixel
// straddles two of the page's; not the halt's amber line beside it blended with anything.
bool Reddish(QRgb Pixel) {
    return qRed(Pixel) >= 250 && qGreen(Pixel) <= 160 &&
           std::abs(qGreen(Pixel) - qBlue(Pixel)) <= 8;
}

bool Near(QRgb A, QRgb B, int32_t By) {
    return std::abs(qRed(A) - qRed(B)) <= By && std::abs(qGreen(A) - qGreen(B)) <= By &&
           std::abs(qBlue(A) - qBlue(B)) <= By;
}

// Where the pixels of a colour lie on a page.
struct TFound {
    int32_t Count = 0;
    QRect Box;
};
TFound Find(const QImage& Page, const std::function<bool(QRgb)>& Is) {
    TFound Found;
    for (int32_t Y = 0; Y < Page.height(); ++Y) {
        for (int32_t X = 0; X < Page.width(); ++X) {
            if (Is(Page.pixel(X, Y))) {
                ++Found.Count;
                Found.Box = Found.Box.united(QRect(X, Y, 1, 1));
            }
        }
    }
    return Found;
}

// The PDF as pdftoppm renders it, the page with PS2's band shaded: the band's colour fills a
// box the plot's width, and the red of the excursion stands in it at the halt's time, as far
// above the band's middle as 5.4 V lies above 5 V, and nowhere else on the page.
TEST(ReportPlotTest, TheExcursionIsDrawnInRedAtItsTimeAndValueBesideTheBand) {
    TExcursionRun Run;
    const std::string Pdf = Run.Pdf();
    const QString Prefix = QString::fromStdString(Run.Folder / "page");
    quillon::Run("pdftoppm", {"-r", "150", "-png", QString::fromStdString(Pdf), Prefix});
    const QRgb Band = TrendBandColor(Run.Report.Plan.Plan[1].Color, kPaperTrendPalette);
    QImage Page;
    TFound Shaded;
    for (const QString& Name : QDir(QString::fromStdString(Run.Folder.Path()))
                                   .entryList({"page*.png"}, QDir::Files, QDir::Name)) {
        const QImage Image(QString::fromStdString(Run.Folder / Name.toStdString()));
        if (const TFound Found = Find(Image, [Band](QRgb P) { return Near(P, Band, 3); });
            Found.Count > 1000) {
            Page = Image.convertToFormat(QImage::Format_RGB32);
            Shaded = Found;
            break;
        }
    }
    ASSERT_FALSE(Page.isNull()) << "no page shows PS2's band";
    EXPECT_GT(Shaded.Box.width(), Page.width() / 2) << "the band across the plot";
    const double PerTenth = Shaded.Box.height() / 2.0;  // the band is 0.2 V high
    const TFound Red = Find(Page, Reddish);
    ASSERT_GT(Red.Count, 0) << "no red on the page";
    const double HaltX =
        Shaded.Box.left() + Shaded.Box.width() * static_cast<double>(kHaltSecs) / kRunSecs;
    EXPECT_NEAR(Red.Box.center().x(), HaltX, 4) << "at the halt's time";
    EXPECT_LE(Red.Box.width(), 5) << "in the halt's row alone";
    const double Middle = (Shaded.Box.top() + Shaded.Box.bottom()) / 2.0;
    EXPECT_NEAR(Red.Box.top(), Middle - (kExcursionV - 5.0) * 10 * PerTenth, 3)
        << "at 5.4 V, not cut at the lane's edge";
    EXPECT_NEAR(Red.Box.bottom(), Shaded.Box.top(), 3) << "from the band's edge up";
}

// The plot's texts are the PDF's own, and what could not be read is said under the plots.
TEST(ReportPlotTest, ThePlotsTextsAndWhatIsMissingAreInThePdfsText) {
    const struct {
        const char* Name;
        std::function<void(TExcursionRun&)> Change;
        std::vector<std::string> Holds;
    } Cases[] = {
        {"every file there",
         [](TExcursionRun&) {},
         {"PS1: 5.000 V \u00b1 0.100 V", "PS2: 5.000 V \u00b1 0.100 V", "h:mm:ss", "5.000 V",
          "0:30:00"}},
        {"a file of the run gone",
         [](TExcursionRun& Run) {
             Run.Report.Files.push_back(
                 {"Stats", "Stats 2027.01.03.csv", 10, std::string(64, '0')});
         },
         {"PS2: 5.000 V", "Not plotted in full: Stats 2027.01.03.csv: missing."}},
        {"no file at all",
         [](TExcursionRun& Run) { std::filesystem::remove(Run.Folder / "Stats 2027.01.02.csv"); },
         {"No statistics rows of this run could be read, so there is no plot: Stats "
          "2027.01.02.csv: missing."}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TExcursionRun Run;
        Case.Change(Run);
        const std::string Text =
            quillon::Run("pdftotext", {QString::fromStdString(Run.Pdf()), "-"});
        std::string Joined = Text;
        std::replace(Joined.begin(), Joined.end(), '\n', ' ');
        for (const std::string& Line : Case.Holds) {
            EXPECT_NE(Joined.find(Line), std::string::npos) << Line << " in:\n" << Text;
        }
    }
}

}  // namespace
}  // namespace quillon
