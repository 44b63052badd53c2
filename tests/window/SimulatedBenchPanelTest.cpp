/*
 * Runs the main window on a simulated bench and changes that bench from its panel, so that a fault
 * made in the panel shows up in the run. The two share one TSimulatedBench: a panel edit changes
 * the bench, and the window meets it at its next device call, which comes when a test fires a
 * timer by hand. Time is the fake counter's, moved on by ticks and by the waits of slow calls. A
 * run test opens window and panel, ticks to a chosen second, changes the bench, ticks again and
 * then fires the recovery once for each relay to open. The last tests follow the panel's own place
 * through the settings store, written by a 500 ms timer or on closing.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "app/SimulatedBenchTool.h"
#include "hardware/simulator/SimulatedBench.h"
#include "tests/window/FieldsFixture.h"
#include "tests/window/RunFixture.h"

namespace quillon {
namespace {

// Follows the list of faulty relays in a halted run's report. While the recovery still has relays
// to open, kResetting stands after it.
constexpr const char* kFaultEnd = ". Click Reset or Resume to clear this fault.";

// Without noise a supply of 4.5 V reads as exactly that, so whole report texts can be compared.
TSimulatorSettings QuietBench() {
    TSimulatorSettings settings;
    settings.NoiseV = 0;
    return settings;
}

// The window on the simulated bench (a quiet one, so readings are exact) with the bench's
// panel beside it. Device calls that the panel makes slow move the fake counter on.
class BenchPanelTest : public RunTest {
  protected:
    // The tool was built on the window, the bench and the store, so it goes while all of them
    // still exist.
    ~BenchPanelTest() override { Tool.reset(); }

    // The window shown and active, its panel made but not opened.
    void MakeWindow() {
        MakeForm(&Bench);
        SettlePlan();
        // The tool shares the window's fakes: its writes land in Registry, its errors in Feedback,
        // and its timers are found by their interval, 100 ms for the poll and 500 ms for storing
        // the place.
        Tool = std::make_unique<TSimulatedBenchTool>(*Form, Bench, Registry, Feedback,
                                                     Timers.Factory());
        ShowActive(Form.get());
    }
    // F9 in the window, as the operator opens the panel.
    void PressF9() {
        QTest::keyClick(Form.get(), Qt::Key_F9);
        ASSERT_NE(Tool->Panel(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Tool->Panel()));
        // The offscreen platform leaves the application's own active window as it was.
        QApplication::setActiveWindow(Tool->Panel());
    }
    void OpenWindowAndPanel() {
        MakeWindow();
        PressF9();
    }
    // RunTest::Start would make the form itself. Here the window and the panel must both exist
    // before the click, because the tests use P() straight afterwards.
    void StartRun() {
        OpenWindowAndPanel();
        ASSERT_TRUE(C().GoButton->isEnabled());
        C().GoButton->click();
        ASSERT_TRUE(Running());
    }
    // Valid after the first PressF9; until then Panel() is null.
    const TSimulatedBenchPanelControls& P() const { return Tool->Panel()->Controls(); }
    // Types over a field's text and presses Enter.
    void TypeInto(QAbstractSpinBox* edit, const QString& text, bool enter = true) {
        FocusOn(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Without Enter the text stays unfinished in the field, and further key clicks add to it.
        if (enter) {
            QTest::keyClick(edit, Qt::Key_Return);
        }
    }
    // Text as the field's own locale writes it, since the decimal sign may be a comma. 4.5 gives
    // "4.50" or "4,50", which a test can split after the first character.
    QString Volts(double v) const { return P().SupplyEdits[0]->locale().toString(v, 'f', 2); }
    // The relay column after a poll of the panel, PS1 first: 'X' closed, '-' open.
    std::string RelaysShown() {
        // The labels show the state at the last poll, so the poll is fired before they are read. A
        // label with any other text gives '?', which fails the comparison.
        Timers.At(100).Fire();
        std::string shown;
        for (const QLabel* label : P().RelayLabels) {
            shown += label->text() == "closed" ? 'X' : label->text() == "open" ? '-' : '?';
        }
        return shown;
    }
    // Orders the next count calls of one device function to fail, with whatever error code the
    // panel holds at the click. A later click replaces the order.
    void FailNextCalls(const QString& call, int count) {
        P().FailCallBox->setCurrentText(call);
        // A box that cannot be edited ignores a name it does not list, so a misspelt call would
        // leave another one selected.
        ASSERT_EQ(P().FailCallBox->currentText(), call);
        P().FailCountEdit->setValue(count);
        P().FailButton->click();
    }

    // The declaration order matters: the bench is constructed with the sleeper, so the sleeper
    // comes first. Its waits advance the same Counter that times the run.
    TFakeSleeper Sleeper{Counter};
    TSimulatedBench Bench{QuietBench(), Counter, Sleeper};
    std::unique_ptr<TSimulatedBenchTool> Tool;
};

TEST_F(BenchPanelTest, F9OpensTheToolWindowBesideTheUnchangedMainWindow) {
    MakeWindow();
    EXPECT_EQ(Tool->Panel(), nullptr) << "made at the first F9, not at start";
    // Taken before F9 as the measure for the comparison below. The panel is itself a child of the
    // form, so it and its contents are filtered out of the second list.
    const QList<QWidget*> controls = Form->findChildren<QWidget*>();
    PressF9();
    TSimulatedBenchPanel* panel = Tool->Panel();
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->windowTitle(), "Simulated bench");
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    QList<QWidget*> after = Form->findChildren<QWidget*>();
    after.removeIf([panel](QWidget* w) { return w == panel || panel->isAncestorOf(w); });
    EXPECT_EQ(after, controls) << "the main window gains no control";
    EXPECT_EQ(Form->size(), QSize(785, 513));

    // The panel shows the bench as it is.
    for (int i = 0; i < kRelayCount; ++i) {
        EXPECT_EQ(P().SupplyEdits[i]->value(), 5.0);
    }
    EXPECT_EQ(P().NoiseEdit->value(), 0.0);
    EXPECT_TRUE(P().RelayBoardCheck->isChecked());
    EXPECT_TRUE(P().ADBoardCheck->isChecked());
    EXPECT_EQ(P().CallDelayEdit->value(), 0);
    EXPECT_EQ(P().FailuresLabel->text(), "No call is set to fail.");
    EXPECT_EQ(P().FailCallBox->count(), 7);
    EXPECT_EQ(P().FailCallBox->itemText(4), "DIO_WriteAll");
    EXPECT_EQ(RelaysShown(), "--------");

    // Closed, it polls no more; F9 brings the same panel back.
    EXPECT_TRUE(Timers.At(100).Enabled());
    // Closing hides the panel without deleting it, so the pointer stays good for the checks that
    // follow.
    panel->close();
    EXPECT_FALSE(Timers.At(100).Enabled()) << "no polling while hidden";
    PressF9();
    EXPECT_EQ(Tool->Panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(Timers.At(100).Enabled());
}

TEST_F(BenchPanelTest, LoweredSupplyHaltsTheRunWithItsFaultAndRaisedAgainItRunsOn) {
    StartRun();
    // PS1 closes at second 0, PS2 at 1 and PS3 at 2, so 1.75 is late enough to judge PS2 and too
    // early for a third relay.
    TickTo(1.75);  // PS1 and PS2 closed and settled
    ASSERT_FALSE(F().Run().Halted);
    EXPECT_EQ(RelaysShown(), "XX------");

    // Half typed is not yet a value: "4" on the way to "4.5" would halt at 4 V.
    TypeInto(P().SupplyEdits[1], Volts(4.5).left(1), false);
    EXPECT_EQ(Bench.SupplyV(1), 5.0);
    QTest::keyClicks(P().SupplyEdits[1], Volts(4.5).mid(1));
    QTest::keyClick(P().SupplyEdits[1], Qt::Key_Return);
    EXPECT_EQ(Bench.SupplyV(1), 4.5);
    EXPECT_FALSE(F().Run().Halted) << "nothing happens before the next device call";

    // The tick's scan is the first device call since the edit. It finds PS2 half a volt low and
    // halts at once.
    Tick();
    EXPECT_TRUE(F().Run().Halted);
    const std::string fault = std::string("PS2, expected 5V, got 4.5V") + kFaultEnd;
    EXPECT_EQ(Report(), fault + kResetting);
    // Each firing opens one relay. The resetting note leaves the report when the last one is open,
    // and Reset and Resume are enabled then.
    Recover();
    EXPECT_EQ(RelaysShown(), "X-------") << "the recovery opens the highest relay first";
    Recover();
    EXPECT_EQ(RelaysShown(), "--------");
    EXPECT_EQ(Report(), fault);
    EXPECT_TRUE(ResetResumeEnabled());

    // The supply must be right again before the reset, or PS2 would halt the new cycle as well.
    TypeInto(P().SupplyEdits[1], Volts(5));
    EXPECT_EQ(Bench.SupplyV(1), 5.0);
    C().ResetButton->click();
    EXPECT_EQ(Report(), "");
    // TickTo stops at once if the cycle clock is already past 1.75, so the relays closed below
    // also show that Reset set the clock back.
    TickTo(1.75);
    EXPECT_FALSE(F().Run().Halted);
    EXPECT_EQ(RelaysShown(), "XX------");
}

TEST_F(BenchPanelTest, FailedRelayWritesOfTheRecoveryAreRetriedUntilTheBoardTakesThem) {
    StartRun();
    TickTo(1.75);
    C().GoButton->click();  // Pause: PS1 and PS2 must open first
    ASSERT_EQ(Report(), std::string(kPaused) + kResetting);

    FailNextCalls("DIO_WriteAll", 2);
    EXPECT_EQ(P().FailuresLabel->text(), "DIO_WriteAll: the next 2 calls fail with error 31");
    // A failed write leaves both the board and the recovery where they were. Two firings use up
    // the order of two, and the third opens PS2, as the first would have done.
    Recover();
    EXPECT_EQ(USBReport(), "Error 31 writing to relays(will retry).");
    EXPECT_EQ(RelaysShown(), "XX------");
    EXPECT_EQ(P().FailuresLabel->text(), "DIO_WriteAll: the next call fails with error 31");
    Recover();
    EXPECT_TRUE(Recovering());
    EXPECT_EQ(RelaysShown(), "XX------");
    EXPECT_EQ(P().FailuresLabel->text(), "No call is set to fail.");

    Recover();
    EXPECT_EQ(RelaysShown(), "X-------");
    Recover();
    EXPECT_EQ(RelaysShown(), "--------");
    EXPECT_FALSE(Recovering());
    EXPECT_EQ(Report(), kPaused);
    EXPECT_TRUE(ResetResumeEnabled());
    EXPECT_EQ(USBReport(), "Error 31 writing to relays(will retry).") << "kept until Resume";
    C().ResumeButton->click();
    EXPECT_EQ(USBReport(), "");
    EXPECT_TRUE(Running());
}

TEST_F(BenchPanelTest, FailedRelayWriteOfTheTickIsRetriedAndComparingWaitsForIt) {
    StartRun();
    TickTo(1.75);
    FailNextCalls("DIO_WriteAll", 1);
    P().FailCodeEdit->setValue(1234);
    P().FailButton->click();  // replaces the order: one call, error 1234
    TickTo(2.0);              // PS3's second: its write fails
    EXPECT_EQ(USBReport(), "Error 1234 writing to relays(will retry).");
    EXPECT_EQ(RelaysShown(), "XX------");
    // One tick later, 1/64 s, the same write is tried again and PS3 closes.
    Tick();
    EXPECT_EQ(RelaysShown(), "XXX-----");
    // Runs through PS3's settling and comparing, so a relay that closed late is shown not to count
    // as a fault.
    TickTo(3.0);
    EXPECT_FALSE(F().Run().Halted);
}

TEST_F(BenchPanelTest, CancelledOrderLeavesTheCallsAlone) {
    StartRun();
    FailNextCalls("ADC_GetScanV", 3);
    P().ClearFailButton->click();
    EXPECT_EQ(P().FailuresLabel->text(), "No call is set to fail.");
    // A tick scans the A/D board, so an order still in force would put an error in the USB report.
    Tick();
    EXPECT_EQ(USBReport(), "");
}

TEST_F(BenchPanelTest, UnpluggedADBoardHaltsTheRunAndIsMissedByDetection) {
    StartRun();
    TickTo(0.75);  // PS1 closed and settled
    P().ADBoardCheck->click();
    EXPECT_FALSE(Bench.BoardPlugged(sbADBoard));
    Tick();
    EXPECT_EQ(USBReport(), "Error 1167 reading from A/D (will retry).");
    EXPECT_FALSE(F().Run().Halted) << "a failed scan judges nothing";
    // The first failed scan came at about 0.77, so the second of failures is over at about 1.77,
    // just before 1.8. PS2 has closed in the meantime, which makes two relays for the recovery to
    // open.
    TickTo(1.8);  // a second of failed scans
    EXPECT_EQ(Report(), std::string("A/D not answering: Error 1167 reading from A/D") + kFaultEnd +
                            kResetting);
    Recover();  // PS2, closed at second 1
    Recover();
    EXPECT_TRUE(ResetResumeEnabled());

    P().ADBoardCheck->click();
    C().ResumeButton->click();
    TickTo(1.75);
    EXPECT_FALSE(F().Run().Halted);
    EXPECT_EQ(USBReport(), "");

    // Stop also opens the closed relays through the recovery, so the window is idle after two
    // firings.
    C().StopButton->click();
    Recover();
    Recover();
    ExpectIdle();
    // Unplugged while idle, when no scan would notice it; the new detection has to find the board
    // missing.
    P().ADBoardCheck->click();
    C().RedetectButton->click();
    EXPECT_EQ(C().DetectLabel->Caption(), "Detected:\r\nRelays @ 0\r\nNO A/D");
    EXPECT_FALSE(C().GoButton->isEnabled());
    EXPECT_FALSE(C().TareButton->isEnabled());
}

TEST_F(BenchPanelTest, UnpluggedRelayBoardDropsItsRelaysAndTheRecoveryWaitsForItsReturn) {
    StartRun();
    TickTo(1.75);
    P().RelayBoardCheck->click();
    EXPECT_EQ(RelaysShown(), "--------");
    Tick();
    EXPECT_TRUE(F().Run().Halted);
    const std::string report = Report();
    // Searching backwards from position 0 can match at the start alone, so this is a test for a
    // prefix. The voltage read from an open relay is left out of the comparison.
    EXPECT_EQ(report.rfind("PS1, expected 5V, got ", 0), 0u) << report;
    EXPECT_NE(report.find("; PS2, expected 5V, got "), std::string::npos) << report;
    Recover();
    EXPECT_EQ(USBReport(), "Error 1167 writing to relays(will retry).");
    Recover();
    // Reset and Resume stay disabled as long as the opening of the relays has not been written
    // successfully, even though the missing board shows them open.
    EXPECT_TRUE(Recovering());
    EXPECT_FALSE(ResetResumeEnabled());

    // Back in, the board powers up open; the recovery goes on from what it last wrote.
    P().RelayBoardCheck->click();
    EXPECT_EQ(RelaysShown(), "--------");
    // The last word written had PS1 and PS2 closed, and this step takes away PS2. PS1 therefore
    // closes again on the freshly powered board until the next step opens it.
    Recover();
    EXPECT_EQ(RelaysShown(), "X-------");
    Recover();
    EXPECT_EQ(RelaysShown(), "--------");
    EXPECT_TRUE(ResetResumeEnabled());
    C().ResetButton->click();
    TickTo(1.75);
    EXPECT_FALSE(F().Run().Halted);
    EXPECT_EQ(RelaysShown(), "XX------");
}

TEST_F(BenchPanelTest, SlowCallsHoldUpTheTickAndTheRunMakesNoTimeUp) {
    StartRun();
    Tick();
    const double before = F().Run().OverallSecs;
    TypeInto(P().CallDelayEdit, "250");
    EXPECT_EQ(Bench.CallDelayMs(), 250u);
    // Leaves the waits of the next tick alone in the list.
    Sleeper.Waits.clear();
    Tick();
    EXPECT_EQ(Sleeper.Waits, std::vector<uint32_t>{250}) << "one scan, no write";
    // The counter moved by 1/64 s for the tick and 0.25 s for the scan, 0.265625 s in all, but the
    // run counts 0.1 s at most. That limit is a float, so the expected value is widened from 0.1f;
    // a double 0.1 would differ.
    EXPECT_DOUBLE_EQ(F().Run().OverallSecs - before, static_cast<double>(0.1f));
}

TEST_F(BenchPanelTest, OffsetAndNoiseReachTheReadings) {
    StartRun();
    // The reading is the board's voltage times ten, for the 10:1 divider: 0.01 V gives 0.1.
    // setValue takes effect without the Enter that typed text needs.
    P().OffsetEdit->setValue(0.01);
    Tick();
    EXPECT_NEAR(F().Run().Readings[15], 0.1, 1e-9) << "an unwired channel shows the offset";
    P().NoiseEdit->setValue(0.05);
    Tick();
    // One noisy reading could pass for a changed offset, so two scans in a row are compared.
    const double first = F().Run().Readings[15];
    Tick();
    EXPECT_NE(F().Run().Readings[15], first);
    EXPECT_NEAR(F().Run().Readings[15], 0.1, 0.05);
}

class BenchPanelPlaceTest : public BenchPanelTest {
  protected:
    // The window and panel made afresh on the same settings store, as at the next start.
    void Restart() {
        // The old tool refers to the old window, so it goes before MakeForm replaces that window.
        Tool.reset();
        OpenWindowAndPanel();
    }
    // All four values or nothing, so a half-written place does not pass for a stored one.
    std::optional<QRect> Stored() const {
        const auto x = Registry.Integer("SimBench.X");
        const auto y = Registry.Integer("SimBench.Y");
        const auto w = Registry.Integer("SimBench.dX");
        const auto h = Registry.Integer("SimBench.dY");
        if (!x || !y || !w || !h) {
            return std::nullopt;
        }
        return QRect(*x, *y, *w, *h);
    }
    // x() and y() include the window frame, as move() does, while width() and height() leave it
    // out, as resize() does. The result can thus be compared with what was set.
    static QRect PlaceOf(const QWidget* w) {
        return QRect(w->x(), w->y(), w->width(), w->height());
    }
};

TEST_F(BenchPanelPlaceTest, MovedPanelIsStoredOnceStillAndOpensThereNextTime) {
    OpenWindowAndPanel();
    // Larger than the minimum size, so the layout does not change the size asked for.
    const QRect place(QPoint(40, 30), Tool->Panel()->minimumSizeHint() + QSize(20, 30));
    Tool->Panel()->move(place.topLeft());
    Tool->Panel()->resize(place.size());
    ASSERT_EQ(PlaceOf(Tool->Panel()), place);
    EXPECT_TRUE(Timers.At(500).Enabled());
    // Drops what the start and the opening wrote, so the log holds this one save.
    Registry.WriteLog.clear();
    Timers.At(500).Fire();
    EXPECT_FALSE(Timers.At(500).Enabled());
    EXPECT_EQ(Stored(), place);
    EXPECT_EQ(Registry.WriteLog,
              (std::vector<std::string>{"SimBench.X", "SimBench.Y", "SimBench.dX", "SimBench.dY"}))
        << "the main window's values are not touched";

    Registry.WriteLog.clear();
    Tool->Panel()->close();
    EXPECT_TRUE(Registry.WriteLog.empty()) << "unchanged: nothing written";

    Restart();
    EXPECT_EQ(PlaceOf(Tool->Panel()), place);
    Tool->Panel()->move(60, 50);
    Tool->Panel()->close();  // stored at once, without waiting
    EXPECT_EQ(Stored(), QRect(QPoint(60, 50), place.size()));
}

TEST_F(BenchPanelPlaceTest, PlaceOffEveryScreenGivesWayToOneBesideTheWindow) {
    Registry.PutInteger("SimBench.X", 30000);
    Registry.PutInteger("SimBench.Y", 30000);
    Registry.PutInteger("SimBench.dX", 900);
    Registry.PutInteger("SimBench.dY", 700);
    Registry.KeyExists = true;
    OpenWindowAndPanel();
    const QRect panel = PlaceOf(Tool->Panel());
    EXPECT_EQ(panel.size(), QSize(900, 700)) << "the size still counts";
    // The corner alone is checked, since a panel of 900 x 700 need not fit beside the window.
    EXPECT_TRUE(Form->screen()->availableGeometry().contains(panel.topLeft()));
}

TEST_F(BenchPanelPlaceTest, FailedStoreShowsTheErrorBoxOnceTheEventIsDone) {
    OpenWindowAndPanel();
    Registry.OpenFails = true;
    Tool->Panel()->move(70, 80);
    Tool->Panel()->close();
    // The message is queued while the panel closes and shown by the event loop. It names the first
    // of the four values, and no further error follows for the other three.
    EXPECT_TRUE(Feedback.Errors.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(Feedback.Errors, std::vector<std::string>{"Failed to set data for 'SimBench.X'"});
}

}  // namespace
}  // namespace quillon
