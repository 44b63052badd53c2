/*
 * Drives the voltage trend window through a real main form on fake devices, timers and settings,
 * and checks what it draws, stores, opens and exports. A test sets a scan value, ticks the run,
 * fires the 250 ms refresh timer by hand, then reads pixels at places worked out from seconds and
 * volts. Logs and run stores are opened through the tool directly, without a file dialog. The
 * order matters: pixel places depend on the view at the moment of asking, so they are worked out
 * after the refresh.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <fstream>

#include "app/TrendTool.h"
#include "run/files/CsvLog.h"
#include "tests/window/FieldsFixture.h"
#include "tests/window/RunFixture.h"
#include "ui/TrendPicture.h"

namespace quillon {
namespace {

constexpr TColor kSkyBlue = 0xFFC000;  // PS1

// The window with its "Voltage trend" on a run of one relay, closed from second 0 to 300.
class TrendWindowTest : public RunTest {
  protected:
    // The cycle outlasts the 20 s that the longest test here runs, so PS1 does not reach its
    // planned fall and a change in the picture comes from the scan values.
    void StartOneRelay() {
        Start([](TTestPlan& Plan) {
            Plan.PSCount = 1;
            Plan.RepeatCycleSecs = 302;
            Plan.Plan[0].Off = 300;
        });
    }
    // F7 in the shown, active window.
    void PressF7() {
        // The key reaches the window's shortcut only while the window is active. A failed ASSERT
        // below leaves this helper but not the calling test.
        ShowActive(Form.get());
        QTest::keyClick(Form.get(), Qt::Key_F7);
        ASSERT_NE(Tool().Window(), nullptr);
        ASSERT_TRUE(Tool().Window()->isVisible());
    }
    // A step of 1/64 is exact in binary, so the sum does not drift: TickFor(3) makes exactly 192
    // ticks.
    void TickFor(double Secs) {
        for (double Done = 0; Done < Secs; Done += 1.0 / 64) {
            Tick();
        }
    }
    TTrendTool& Tool() const { return F().Trend(); }
    const TTrendWindowControls& W() const { return Tool().Window()->Controls(); }
    // The picture as the window shows it after its refresh.
    const QImage& Refreshed() {
        // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value. The
        // picture comes back by reference, so finish with one result before asking for the next
        // refresh.
        EXPECT_TRUE(Timers.At(250).Enabled()) << "the run's change asked for a refresh";
        Timers.At(250).Fire();
        return W().Picture->Picture();
    }
    // Uses the view and width of this moment; the same second can fall on another column once the
    // view has moved.
    int32_t X(double Secs) const {
        return static_cast<int32_t>(
            std::floor(TimeX(Secs, W().Picture->View(), W().Picture->width())));
    }
    // Holds for a single 5 V lane. The range is fixed here and must agree with the one the picture
    // draws: 5.0 V lies mid-lane, 4.8 V a sixth of the way up.
    int32_t Y(double V) const {
        return ValueY(V, TLaneRange{4.7, 5.3}, TrendLaneBox(W().Picture->height(), 1, 0));
    }
    std::string WriteFile(const std::string& Name, const std::string& Text) const {
        const std::string Path = Folder + "/" + Name;
        // Binary mode keeps each \r\n as given. The temporary stream closes at the end of the
        // statement, so the file is complete before its path is returned.
        std::ofstream(Path, std::ios::binary) << Text;
        return Path;
    }
};

TEST_F(TrendWindowTest, F7OpensTheVoltageTrendBesideTheUnchangedMainWindow) {
    MakeForm();
    SettlePlan();
    const QList<QWidget*> Controls = Form->findChildren<QWidget*>();
    EXPECT_EQ(Tool().Window(), nullptr) << "made at the first F7";
    PressF7();
    TTrendWindow* Window = Tool().Window();
    EXPECT_EQ(Window->windowTitle(), "Voltage trend");
    EXPECT_TRUE(Window->isWindow());
    EXPECT_TRUE(Window->windowFlags().testFlag(Qt::Tool));
    QList<QWidget*> After = Form->findChildren<QWidget*>();
    // The trend window is a child of the form, so the search finds it and its own controls too;
    // they are taken out before comparing.
    After.removeIf([Window](QWidget* w) { return w == Window || Window->isAncestorOf(w); });
    EXPECT_EQ(After, Controls) << "the main window gains no control";
    EXPECT_EQ(Form->size(), QSize(785, 513));
    EXPECT_EQ(C().ProcessReportLabel->Caption(), "Drag the rise and fall lines to adjust them.");
    EXPECT_EQ(
        C().ProcessReportLabel->toolTip(),
        "Drag the rise and fall lines to adjust them. Ctrl+S saves the plan to a plan file, "
        "Ctrl+O opens one. F7 opens the voltage trend of the run; --trend opens it at start.");
    EXPECT_TRUE(W().FollowButton->isChecked());
    EXPECT_EQ(W().SourceLabel->text(), "This run");

    // Hidden, it asks for no refresh; F7 brings the same window back.
    Window->close();
    C().GoButton->click();
    Tick();
    EXPECT_FALSE(Timers.At(250).Enabled());
    PressF7();
    EXPECT_EQ(Tool().Window(), Window);
}

TEST_F(TrendWindowTest, ASupplysStepAndTheHaltItCausesShowInThePicture) {
    StartOneRelay();
    PressF7();
    TickFor(3);
    Devices.Scan[0] = 0.497;  // 4.97 V: lower, still within the band
    TickFor(3);
    const QImage& Step = Refreshed();
    EXPECT_EQ(Step.pixel(X(1.5), Y(5.0)), TrendMeanColor(kSkyBlue));
    EXPECT_EQ(Step.pixel(X(4.5), Y(4.97)), TrendMeanColor(kSkyBlue));
    // The trace has to leave the old level, not merely gain the new one.
    EXPECT_NE(Step.pixel(X(4.5), Y(5.0)), TrendMeanColor(kSkyBlue));
    EXPECT_EQ(W().LaneChecks[0]->text(), "PS1");
    EXPECT_FALSE(W().LaneChecks[1]->isVisibleTo(Tool().Window()));

    Devices.Scan[0] = 0.48;  // 4.8 V: out of the band
    Tick();
    ASSERT_TRUE(F().Run().Halted);
    const double HaltSecs = F().Run().OverallSecs;
    const QImage& Halt = Refreshed();
    // One column holds both the mark and the bad reading: the mark shows at the top and at 5.2 V,
    // where no reading lies, but at 4.8 V the out-of-band colour wins.
    EXPECT_EQ(Halt.pixel(X(HaltSecs), 3), TrendMarkColor(tmHalt));
    EXPECT_EQ(Halt.pixel(X(HaltSecs), Y(5.2)), TrendMarkColor(tmHalt));
    EXPECT_EQ(Halt.pixel(X(HaltSecs), Y(4.8)), kTrendOutOfBand);
    // Two pixels beside the mark, so the tip must also answer a pointer that misses the line
    // slightly.
    EXPECT_EQ(W().Picture->TipAt(X(HaltSecs) + 2).toStdString(),
              "Halted at 0:00:06: PS1, expected 5V, got 4.8V, limits 4.9V to 5.1V");

    // The pointer reads the column under it; the readout goes when the pointer leaves.
    TTrendWidget* Picture = W().Picture;
    QTest::mouseMove(Picture, QPoint(X(1.5), 60));
    EXPECT_TRUE(Picture->Readout().endsWith("\nPS1  min 5.000 V  max 5.000 V  mean 5.000 V"))
        << Picture->Readout().toStdString();
    EXPECT_TRUE(Picture->Readout().startsWith("0:00:01")) << Picture->Readout().toStdString();
    EXPECT_TRUE(Picture->rect().contains(Picture->ReadoutBox()));
    EXPECT_GT(Picture->ReadoutBox().left(), X(1.5)) << "right of the pointer where it fits";
    // Three pixels from the right edge leave no room on the right, so the box must change to the
    // pointer's left.
    QTest::mouseMove(Picture, QPoint(Picture->width() - 3, 60));
    EXPECT_TRUE(Picture->rect().contains(Picture->ReadoutBox())) << "kept inside at the edge";
    EXPECT_LT(Picture->ReadoutBox().right(), Picture->width() - 3);
    QEvent Leave(QEvent::Leave);
    QCoreApplication::sendEvent(Picture, &Leave);
    EXPECT_EQ(Picture->Readout(), "");
    EXPECT_TRUE(Picture->ReadoutBox().isEmpty());

    // Hiding PS1 leaves nothing of it.
    W().LaneChecks[0]->click();
    // Read without firing the timer: the click itself has to redraw the picture.
    EXPECT_NE(W().Picture->Picture().pixel(X(1.5), Y(5.0)), TrendMeanColor(kSkyBlue));
}

TEST_F(TrendWindowTest, ItsPlaceIsKeptAsTrendAndComesBackNextTime) {
    MakeForm();
    PressF7();
    const QRect Place(20, 30, 760, 420);
    Tool().Window()->move(Place.topLeft());
    Tool().Window()->resize(Place.size());
    // Drops earlier writes, so the list below holds just what the timer's save wrote.
    Registry.WriteLog.clear();
    Timers.At(500).Fire();
    EXPECT_EQ(Registry.WriteLog,
              (std::vector<std::string>{"Trend.X", "Trend.Y", "Trend.dX", "Trend.dY"}));
    EXPECT_EQ(Registry.Integer("Trend.X"), 20);
    EXPECT_EQ(Registry.Integer("Trend.dY"), 420);

    // The first form is destroyed before the second is built; only the registry carries the place
    // across.
    MakeForm();
    PressF7();
    EXPECT_EQ(QRect(Tool().Window()->pos(), Tool().Window()->size()), Place);
}

TEST_F(TrendWindowTest, OpenLogShowsALogsRowsAndSaysWhyAFileIsNotOne) {
    StartOneRelay();
    PressF7();
    Tick();
    // Serves the refresh the run has asked for, so that it is not still pending when the timer is
    // checked after the log opens.
    Refreshed();
    TLogRow Row;
    Row.Time = {2024, 3, 14, 9, 5, 7, 0};
    Row.PSCount = 2;
    Row.TarV = {5, 12};
    Row.RelayOut = 0xFC;
    Row.CountdownTotalSecs = 3600;
    std::string Text = std::string(kLogHeader) + "\r\n";
    for (int32_t k = 1; k <= 4; ++k) {
        Row.Readings = {5.0, 12.0 - 0.1 * k};
        // Time stays the same in all four rows, so the elapsed time must come from the countdown:
        // 3600 less 2700, 1800, 900 and 0 left gives 900 to 3600 s, hence the view of 0 to 3600.
        Row.OverallLeftSecs = 3600 - 900 * k;
        Text += LogRowLine(Row, "3/14/2024") + "\r\n";
    }
    Tool().OpenLog(QString::fromStdString(WriteFile("Log 2024.03.14.csv", Text)));
    ASSERT_TRUE(Tool().Window()->ShowsLog());
    EXPECT_EQ(W().SourceLabel->text(), "Log 2024.03.14.csv");
    EXPECT_TRUE(W().WholeRunButton->isChecked());
    EXPECT_FALSE(W().FollowButton->isEnabled());
    EXPECT_EQ(W().Picture->Data()->LaneCount(), 2);
    EXPECT_EQ(W().LaneChecks[1]->text(), "PS2");
    EXPECT_EQ(W().Picture->View(), (TTrendView{0, 3600}));
    Tick();
    EXPECT_FALSE(Timers.At(250).Enabled()) << "the run's ticks leave the log alone";

    W().RunButton->click();
    EXPECT_FALSE(Tool().Window()->ShowsLog());
    EXPECT_TRUE(W().FollowButton->isChecked());

    Tool().OpenLog(QString::fromStdString(WriteFile("notes.csv", "Name,Value\r\nx,1\r\n")));
    Tool().OpenLog(QString::fromStdString(Folder + "/missing.csv"));
    EXPECT_TRUE(Feedback.Errors.empty()) << "not from inside the handler";
    // The messages are queued and need the event loop to appear, in the order the files were
    // opened.
    QCoreApplication::processEvents();
    ASSERT_EQ(Feedback.Errors.size(), 2u);
    EXPECT_EQ(Feedback.Errors[0],
              "notes.csv is not a log of this program.\nLine 1, field 1: \"Name\" where the header "
              "of a log has \"Date\".");
    // Tests only the beginning, since the reason after the colon is worded by the system.
    EXPECT_EQ(Feedback.Errors[1].rfind("Cannot open " + Folder + "/missing.csv: ", 0), 0u)
        << Feedback.Errors[1];
    EXPECT_FALSE(Tool().Window()->ShowsLog());
}

// A run's store opens as a log does, drawn as the run was, with its marks; a file that is no
// store is told why.
TEST_F(TrendWindowTest, OpenRunShowsAPastRunFromItsStoreAndSaysWhyAFileIsNotOne) {
    StartOneRelay();
    PressF7();
    TickFor(20);
    F().Session().End();
    // Ending takes further ticks and recoveries; the cap of 100 passes keeps a run that does not
    // end from hanging the test.
    for (int k = 0; k < 100 && (Running() || Recovering()); ++k) {
        Tick();
        Recover();
    }
    ASSERT_FALSE(Running());
    // The writer must have handled all posted rows before the store is opened, or the comparison
    // would meet a partial run.
    ASSERT_TRUE(F().WaitLogWritten());
    const std::string Name = "Run 2024.03.14 09.05.07.sqlite";
    EXPECT_EQ(W().OpenRunButton->text(), "Open run\u2026");
    Tool().OpenLog(QString::fromStdString(Folder + "/" + Name));
    ASSERT_TRUE(Tool().Window()->ShowsLog());
    EXPECT_EQ(W().SourceLabel->text(), QString::fromStdString(Name));
    EXPECT_TRUE(W().WholeRunButton->isChecked());
    const TTrendData& Shown = *W().Picture->Data();
    const TTrendData& Run = F().Session().Trend().Data();
    ASSERT_EQ(Shown.LaneCount(), 1);
    EXPECT_EQ(W().LaneChecks[0]->text(), "PS1");
    std::array<TTrendSummary, 30> Stored{};
    std::array<TTrendSummary, 30> Kept{};
    Shown.Columns(0, 0, 1, Stored);
    Run.Columns(0, 0, 1, Kept);
    for (size_t k = 0; k < Kept.size(); ++k) {
        EXPECT_EQ(Stored[k].Count, Kept[k].Count) << k;
        // Sums are compared exactly, so readings must come back from the store unrounded.
        EXPECT_EQ(Stored[k].Sum, Kept[k].Sum) << k;
    }
    // Guards against two empty sets of columns passing as equal.
    EXPECT_GT(Kept[5].Count, 0u);
    ASSERT_EQ(Shown.Marks().size(), Run.Marks().size());
    EXPECT_EQ(Shown.Marks().back().Kind, tmEnd);

    // The same text as notes.csv above, but the ending .sqlite sends it to the store reader; the
    // second line of the message is SQLite's own.
    Tool().OpenLog(QString::fromStdString(WriteFile("notes.sqlite", "Name,Value\r\nx,1\r\n")));
    QCoreApplication::processEvents();
    ASSERT_EQ(Feedback.Errors.size(), 1u);
    EXPECT_EQ(Feedback.Errors[0],
              "notes.sqlite is not a run store this program reads.\nfile is not a database");
}

TEST_F(TrendWindowTest, ExportsWhatIsShownAsAPictureAndAsCsv) {
    StartOneRelay();
    PressF7();
    TickFor(2);
    const QImage& Shown = Refreshed();
    const std::string Png = Folder + "/trend.png";
    EXPECT_EQ(Tool().Window()->ExportPng(QString::fromStdString(Png)), "");
    // QImage counts images of different formats as unequal, so the loaded file is brought to RGB32
    // before the plot is compared.
    const QImage Saved = QImage(QString::fromStdString(Png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(Saved.width(), Shown.width());
    ASSERT_GT(Saved.height(), Shown.height());
    // The plot as shown, under a title row.
    int32_t Top = -1;
    // Slides down row by row until the shown plot matches exactly. Top stays -1 without a match,
    // which the check after the loop also rejects.
    for (int32_t Y = 1; Y + Shown.height() <= Saved.height() && Top < 0; ++Y) {
        Top = Saved.copy(0, Y, Shown.width(), Shown.height()) == Shown ? Y : -1;
    }
    EXPECT_GT(Top, 10);

    const std::string Csv = Folder + "/trend.csv";
    EXPECT_EQ(Tool().Window()->ExportCsv(QString::fromStdString(Csv)), "");
    QFile File(QString::fromStdString(Csv));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    // Splitting at \n leaves the \r on each line, and a final line end adds an empty last element.
    const QList<QByteArray> Lines = File.readAll().split('\n');
    EXPECT_EQ(Lines[0], "\"Time (h:mm:ss)\",\"PS1 Min (V)\",\"PS1 Max (V)\",\"PS1 Mean (V)\"\r");
    EXPECT_GT(Lines.size(), 3);
    EXPECT_TRUE(Lines[1].endsWith(",5,5,5\r")) << Lines[1].toStdString();

    // The folder does not exist, so the file cannot be created; a text other than "" reports the
    // failure.
    EXPECT_NE(Tool().Window()->ExportCsv(QString::fromStdString(Folder + "/no/such/folder.csv")),
              "");
}

}  // namespace
}  // namespace quillon
