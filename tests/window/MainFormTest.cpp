/*
 * Checks the main window from outside: its controls as the start leaves them, the timer that
 * corrects the test plan step by step, the shortening of long status texts, and two pieces beside
 * the window, the application's error reporter and the already-running box. The window's tests get
 * a fresh form from SetUp, then change the plan or the boards directly, call CheckPlan so that the
 * change is judged, and fire the correction timer by hand. Firing by hand makes a step happen just
 * when a test asks for it, so the values after the steps can be compared exactly. The last two
 * tests need no window and stand outside the fixture.
 */
#include "app/MainForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/AlreadyRunningBox.h"
#include "app/QuillonApplication.h"
#include "tests/window/WindowFixture.h"

namespace quillon {
namespace {

class MainFormTest : public WindowTest {
  protected:
    // The plan is left unsettled: the correction timer is still enabled when a test begins. A test
    // that needs it at rest calls SettlePlan or fires the timer itself.
    void SetUp() override { MakeForm(); }
};

TEST_F(MainFormTest, EveryControlAtItsPlaceWithItsCaption) {
    // A null caption means that the text is not compared. Places are relative to the control's
    // parent, as QWidget::geometry gives them.
    struct Row {
        QWidget* control;
        QRect place;
        const char* caption;
        bool enabled;
        bool visible;
    };
    const TMainFormControls& c = C();
    auto text = [](QWidget* w) -> QString {
        if (auto* label = qobject_cast<QLabel*>(w)) {
            return label->text();
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            return button->text();
        }
        // Edits, panels and the track end up here. A null QString equals an empty one in Qt, so
        // their rows carry "" even where an edit holds text, as RepeatEdit does with 0:15:00.
        return {};
    };
    const Row rows[] = {
        {c.ControlPanel, {0, 224, 785, 289}, "", true, true},
        {c.Label1, {0, 0, 105, 17}, "Repeat Cycle", true, true},
        {c.RepeatEdit, {8, 16, 89, 21}, "", true, true},
        {c.Label6, {0, 40, 105, 17}, "Overall Time", true, true},
        {c.TotalTimeEdit, {8, 56, 89, 21}, "", true, true},
        {c.Label7, {0, 80, 105, 17}, "Log Every", true, true},
        {c.LogTimeEdit, {8, 96, 89, 21}, "", true, true},
        {c.LogCycleLabel, {0, 120, 105, 17}, "Cycle", true, true},  // set by the start
        {c.Label8, {112, 8, 57, 21}, "Customer", true, true},
        {c.CustomerEdit, {168, 8, 169, 21}, "", true, true},
        {c.Label9, {112, 32, 57, 21}, "Ref #", true, true},
        {c.RefNumEdit, {168, 32, 169, 21}, "", true, true},
        {c.RedetectButton, {120, 56, 73, 33}, "Redetect", true, true},
        {c.DetectLabel, {120, 88, 73, 49}, nullptr, true, true},
        {c.TareButton, {120, 144, 73, 25}, "Tare A/D", false, true},
        {c.Label2, {216, 96, 57, 25}, "Relays", true, true},
        {c.RelaysEdit, {224, 72, 25, 24}, "", true, true},
        {c.RelaysUpButton, {248, 72, 17, 12}, "/\\", true, true},
        {c.RelaysDnButton, {248, 84, 17, 12}, "\\/", true, true},
        {c.TimePaint, {272, 72, 321, 145}, "", true, true},
        {c.ViewLabel, {344, 8, 153, 17}, nullptr, true, true},
        {c.ViewTrack, {344, 24, 153, 25}, "", true, true},
        {c.DonePanel, {504, 0, 193, 49}, "", true, false},
        {c.CountdownLabel, {0, 0, 193, 17}, "", true, true},
        {c.DoneCycleLabel, {0, 16, 193, 17}, "", true, true},
        {c.DoneAllLabel, {0, 32, 193, 17}, "", true, true},
        {c.CompletedLabel, {504, 48, 193, 17}, "", true, true},
        {c.Label4, {600, 72, 41, 17}, "Tar. V", true, true},
        {c.Label5, {648, 72, 41, 17}, "Tol. V", true, true},
        {c.GoButton, {704, 8, 73, 25}, "Start", false, true},
        {c.StopButton, {704, 40, 73, 25}, "End", false, true},
        {c.ResetButton, {704, 72, 73, 25}, "Reset", false, true},
        {c.ResumeButton, {704, 104, 73, 25}, "Resume", false, true},
        {c.ProcessReportLabel,
         {0, 225, 785, 40},
         "Drag the rise and fall lines to adjust them.",
         true,
         true},
        {c.USBReportLabel, {0, 265, 785, 24}, "", true, true},
    };
    for (const Row& row : rows) {
        const QString name = row.caption != nullptr ? QString::fromLatin1(row.caption) : "";
        EXPECT_EQ(row.control->geometry(), row.place) << name.toStdString();
        if (row.caption != nullptr) {
            EXPECT_EQ(text(row.control), name);
        }
        EXPECT_EQ(row.control->isEnabled(), row.enabled) << name.toStdString();
        // isHidden tells whether the widget itself was hidden, not whether it can be seen, so the
        // check works without the window on screen and a child of a hidden panel still counts as
        // visible.
        EXPECT_EQ(!row.control->isHidden(), row.visible) << name.toStdString();
    }
    // The edits stand in rows 16 pixels apart: for n = 3 both are at y = 136, with tags 3 and 259.
    // The offset of 256 keeps the tolerance tags apart from the target tags 0 to 7.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(c.VTarEdits[n]->geometry(), QRect(600, 88 + 16 * n, 41, 16));
        EXPECT_EQ(c.VTolEdits[n]->geometry(), QRect(648, 88 + 16 * n, 41, 16));
        EXPECT_EQ(c.VTarEdits[n]->property("tag").toInt(), n);
        EXPECT_EQ(c.VTolEdits[n]->property("tag").toInt(), 256 + n);
    }
    EXPECT_EQ(c.TareButton->toolTip(), "Consider the input on A/D channel 0 now to be zero volts.");
    EXPECT_EQ(c.ResetButton->toolTip(), "Reset overall countdown and clear fault.");
    EXPECT_EQ(c.ResumeButton->toolTip(), "Resume overall countdown and clear fault.");
    EXPECT_EQ(c.ViewTrack->minimum(), 1);
    EXPECT_EQ(c.ViewTrack->orientation(), Qt::Horizontal);
}

TEST_F(MainFormTest, WindowHasItsTitleClientSizeAndOnlyAMinimumWidth) {
    EXPECT_EQ(Form->windowTitle(), "Vandrel Quillon 6");
    EXPECT_EQ(Form->size(), QSize(785, 513));
    EXPECT_EQ(Form->minimumWidth(), 785);
    EXPECT_EQ(Form->minimumHeight(), 0);
    // QWIDGETSIZE_MAX is Qt's default maximum, so this says that no upper limit was set.
    EXPECT_EQ(Form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(MainFormTest, PanelAndReportLabelsFollowTheWindowSize) {
    // Qt holds back the resize event of a hidden widget until it is shown. Showing the window
    // first lets the resize take effect before the checks.
    Form->show();
    Form->resize(1000, 700);
    // The panel keeps its height and sticks to the bottom edge: its top moves from 513 - 289 = 224
    // to 700 - 289 = 411. The labels keep their places within the panel and change in width alone.
    EXPECT_EQ(C().ControlPanel->geometry(), QRect(0, 700 - 289, 1000, 289));
    EXPECT_EQ(C().ProcessReportLabel->geometry(), QRect(0, 225, 1000, 40));
    EXPECT_EQ(C().USBReportLabel->geometry(), QRect(0, 265, 1000, 24));
}

TEST_F(MainFormTest, KeyboardOrder) {
    const TMainFormControls& c = C();
    std::vector<QWidget*> expected = {c.RepeatEdit,     c.TotalTimeEdit, c.LogTimeEdit,
                                      c.CustomerEdit,   c.RefNumEdit,    c.ViewTrack,
                                      c.RedetectButton, c.TareButton,    c.RelaysEdit,
                                      c.RelaysUpButton, c.RelaysDnButton};
    // Target and tolerance of one relay follow each other, so Tab goes along a row before it goes
    // down. All eight pairs belong to the chain, including the two that are hidden while six
    // relays are in use.
    for (int n = 0; n < 8; ++n) {
        expected.push_back(c.VTarEdits[n]);
        expected.push_back(c.VTolEdits[n]);
    }
    for (QWidget* w : {c.GoButton, c.StopButton, c.ResetButton, c.ResumeButton}) {
        expected.push_back(w);
    }
    std::vector<QWidget*> chain;
    QWidget* w = c.RepeatEdit;
    // Qt's focus chain is a ring that also holds hidden, disabled and unfocusable widgets. The
    // policy test drops those Tab does not stop at, and coming back to RepeatEdit ends the walk;
    // since that is also where it begins, the condition has to come after the step.
    do {
        if ((w->focusPolicy() & Qt::TabFocus) != 0) {
            chain.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != c.RepeatEdit);
    EXPECT_EQ(chain, expected);
}

TEST_F(MainFormTest, StartFillsFieldsFromDefaults) {
    const TMainFormControls& c = C();
    EXPECT_EQ(c.RepeatEdit->text(), "0:15:00");
    EXPECT_EQ(c.TotalTimeEdit->text(), "1:00:00");
    EXPECT_EQ(c.LogTimeEdit->text(), "1");
    EXPECT_EQ(c.CustomerEdit->text(), "");
    EXPECT_EQ(c.RefNumEdit->text(), "");
    EXPECT_EQ(c.RelaysEdit->text(), "6");
    for (int i = 0; i < 8; ++i) {
        // The default is six relays; the edits of the other two are both emptied and hidden.
        const bool inUse = i < 6;
        EXPECT_EQ(c.VTarEdits[i]->text(), inUse ? "5" : "") << i;
        EXPECT_EQ(c.VTolEdits[i]->text(), inUse ? "0.1" : "") << i;
        EXPECT_EQ(!c.VTarEdits[i]->isHidden(), inUse) << i;
        EXPECT_EQ(!c.VTolEdits[i]->isHidden(), inUse) << i;
    }
    // Two cycles of 0:15:00 are in view: 2 * 900 = 1800 seconds, which agrees with the track's
    // value of 2.
    EXPECT_EQ(F().Settings().ViewSpanSecs, 1800);
    EXPECT_EQ(c.ViewTrack->value(), 2);
    // Both values follow from a counter of 10,000,000 counts a second, half a second being
    // 5,000,000 counts.
    EXPECT_EQ(F().TickPeriod(), 1.0f / 10'000'000);
    EXPECT_EQ(F().HalfSecondTicks(), 5'000'000);
    // A set bit is an open relay, so 255 means that all eight are open, in the word put out as
    // well as in the one aimed at.
    EXPECT_EQ(F().Bench().RelayOut, 255);
    EXPECT_EQ(F().Bench().RelayGoal, 255);
    EXPECT_FALSE(Timers.TestTime().Enabled());
    EXPECT_FALSE(Timers.RecoverTime().Enabled());
}

TEST_F(MainFormTest, CorrectionTimerRunsOnceAfterStartThenStops) {
    EXPECT_TRUE(Timers.CorrectDragTime().Enabled());
    Timers.CorrectDragTime().Fire();
    EXPECT_FALSE(Timers.CorrectDragTime().Enabled());
    EXPECT_TRUE(F().Diagram().DiagramDirty);
}

TEST_F(MainFormTest, CorrectionPullsAShiftedPlanBackAndThenAllowsStart) {
    // With a board missing, Start would stay disabled even after the plan is settled, so both are
    // given an index here.
    F().Bench().RelayDevice = 0;
    F().Bench().ADDevice = 1;
    for (int i = 0; i < 6; ++i) {
        F().Settings().Plan[i].On += 5;
        F().Settings().Plan[i].Off += 5;
    }
    // The plan was changed behind the window's back; the timer and the buttons follow once
    // CheckPlan has judged it.
    F().CheckPlan();
    EXPECT_TRUE(Timers.CorrectDragTime().Enabled());
    EXPECT_FALSE(C().GoButton->isEnabled());
    std::vector<int32_t> seen;
    // The limit of 10 ends the test with a failure, not a hang, should the timer keep running.
    while (Timers.CorrectDragTime().Enabled() && seen.size() < 10) {
        Timers.CorrectDragTime().Fire();
        seen.push_back(F().Settings().Plan[0].On);
    }
    // Each step halves the distance left, rounded down: 5, 2, 1, 0. There is no fourth entry
    // because the step that reaches 0 also stops the timer.
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_TRUE(C().GoButton->isEnabled());
    EXPECT_TRUE(C().StopButton->isEnabled());
}

TEST_F(MainFormTest, StartAndEndNeedAValidSettledPlanAndBothBoards) {
    struct Case {
        int32_t relayDevice, adDevice, viewSpan;
        bool enabled;
    };
    const Case cases[] = {
        {0, 1, 1800, true},
        {kNoDevice, 1, 1800, false},
        {0, kNoDevice, 1800, false},
        {0, 1, 1700, false},
    };
    for (const Case& k : cases) {
        F().Bench().RelayDevice = k.relayDevice;
        F().Bench().ADDevice = k.adDevice;
        F().Settings().ViewSpanSecs = k.viewSpan;
        F().CheckPlan();
        EXPECT_EQ(C().GoButton->isEnabled(), k.enabled);
        EXPECT_EQ(C().StopButton->isEnabled(), k.enabled);
        // A missing board blocks Start but gives the correction nothing to do; just the wrong span
        // of 1700 leaves the timer on. In the first case the timer still enabled from the start is
        // stopped by CheckPlan itself, without a step.
        EXPECT_EQ(Timers.CorrectDragTime().Enabled(), k.viewSpan != 1800);
    }
}

// A fault the correction cannot mend (a first relay opening after the cycle's end, or two
// relays closing at once) must not keep the 1 ms timer busy: a step that changes nothing stops
// it, and the next judgement of the plan starts it again.
TEST_F(MainFormTest, CorrectionThatChangesNothingStopsUntilThePlanIsJudgedAgain) {
    const std::pair<const char*, void (*)(TTestPlan&)> faults[] = {
        {"cycle of 0", [](TTestPlan& p) { p.RepeatCycleSecs = 0; }},
        {"first relay opens after the cycle", [](TTestPlan& p) { p.RepeatCycleSecs = 2; }},
        {"two relays close at once", [](TTestPlan& p) { p.Plan[2].On = p.Plan[1].On; }},
    };
    for (const auto& [what, spoil] : faults) {
        // A new window for each fault, so that one spoilt plan does not carry over into the next
        // case.
        MakeForm();
        SettlePlan();
        spoil(F().Settings());
        // The span is set to what the spoilt plan asks for. Otherwise the step could still move
        // it, for instance from 1800 towards the span of a 2 s cycle, and the timer would rightly
        // stay on.
        F().Settings().ViewSpanSecs = F().Settings().TargetSpanSecs();
        F().CheckPlan();
        ASSERT_TRUE(Timers.CorrectDragTime().Enabled()) << what;
        Timers.CorrectDragTime().Fire();
        EXPECT_FALSE(Timers.CorrectDragTime().Enabled()) << what;
        // The plan is the same faulty one as before; judging it is enough to start the timer
        // again.
        F().CheckPlan();
        EXPECT_TRUE(Timers.CorrectDragTime().Enabled()) << what << ": started again";
        EXPECT_FALSE(C().GoButton->isEnabled()) << what;
    }
}

// A step that still moves something keeps the timer running, however long the way.
TEST_F(MainFormTest, CorrectionKeepsRunningWhileItMovesTheSpan) {
    SettlePlan();
    F().Settings().ViewCycles = 4;
    F().CheckPlan();
    std::vector<int32_t> spans;
    while (Timers.CorrectDragTime().Enabled() && spans.size() < 20) {
        Timers.CorrectDragTime().Fire();
        spans.push_back(F().Settings().ViewSpanSecs);
    }
    // The target is 4 * 900 = 3600, and a step covers half the way left, rounded up: from 3375 the
    // 225 left give 113, hence 3488. Rounding down would make the step from 3599 zero, and a step
    // that changes nothing stops the timer short of the target.
    EXPECT_EQ(spans, (std::vector<int32_t>{2700, 3150, 3375, 3488, 3544, 3572, 3586, 3593, 3597,
                                           3599, 3600}));
}

// Long device and log messages are cut with an ellipsis at the window's edge; the whole text
// is the label's tooltip, and the caption keeps it for the handlers.
TEST_F(MainFormTest, LongUSBReportIsElidedWithTheWholeTextAsTooltip) {
    Form->show();
    TLabel& label = *C().USBReportLabel;
    const std::string longText = "Device library /opt/vendor/lib/" + std::string(150, 'k') +
                                 ".so cannot be used: " + "undefined symbol ADC_GetScanV";
    F().Session().ReportDeviceError(longText);
    const QString shown = label.text();
    EXPECT_EQ(label.Caption(), longText);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("Device library /opt/")) << shown.toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.contentsRect().width());
    EXPECT_EQ(label.toolTip(), QString::fromStdString(longText));

    // No new report is made here: the label has to work out its text again from the kept caption
    // when its width changes.
    Form->resize(4000, 513);
    EXPECT_EQ(label.text(), QString::fromStdString(longText)) << "a wider window shows it all";
    EXPECT_TRUE(label.toolTip().isEmpty());

    Form->resize(785, 513);
    // A short report after a long one must also clear the tooltip, or the old text would still
    // show under the mouse.
    F().Session().ReportDeviceError("Error 3 configuring A/D.");
    EXPECT_EQ(label.text(), "Error 3 configuring A/D.");
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST_F(MainFormTest, NoCorrectionDuringARun) {
    F().Settings().Plan[0].On = 4;
    // Enabling the run's timer is enough to count as a run here. The first relay's On of 4 would
    // otherwise be pulled towards 0 by the step.
    Timers.TestTime().SetEnabled(true);
    Timers.CorrectDragTime().Fire();
    EXPECT_EQ(F().Settings().Plan[0].On, 4);
    // With the run's timer off again, the correction timer's own stopped state is all that is left
    // to hold the step back.
    Timers.TestTime().SetEnabled(false);
    Timers.CorrectDragTime().SetEnabled(false);
    Timers.CorrectDragTime().Fire();
    EXPECT_EQ(F().Settings().Plan[0].On, 4) << "a tick after the timer stopped does nothing";
}

// An exception escaping a handler reaches the error box once the handler has unwound, and
// the loop goes on.
TEST(QuillonApplication, ShowsAnEscapedErrorAndCarriesOn) {
    struct Thrower : QObject {
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) {
                throw std::runtime_error("Failed to set data for 'ViewCycles'");
            }
            return QObject::event(e);
        }
    };
    // The cast checks nothing: the test program's application object has to be a
    // TQuillonApplication.
    auto* app = static_cast<TQuillonApplication*>(QCoreApplication::instance());
    std::vector<std::string> shown;
    app->SetErrorReporter([&shown](const std::string& text) { shown.push_back(text); });
    Thrower thrower;
    QEvent event(QEvent::User);
    // sendEvent delivers before it returns, so the exception has been thrown and caught by the
    // next line; one that got out would fail the test here.
    QCoreApplication::sendEvent(&thrower, &event);
    EXPECT_TRUE(shown.empty()) << "not from inside the failing handler";
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, std::vector<std::string>{"Failed to set data for 'ViewCycles'"});
    // The application outlives this test, while the reporter holds a reference to the local
    // vector. It has to be taken out before the vector goes.
    app->SetErrorReporter(nullptr);
}

TEST(AlreadyRunningBox, WarnsWithTheExactTextAndOneOkButton) {
    const auto box =
        MakeAlreadyRunningBox("another copy of Quillon 6 drives this machine's boards");
    EXPECT_EQ(box->windowTitle(), "Quillon_6 Running");
    EXPECT_EQ(box->text(),
              "Quillon_6 is already running; please close it before running another. (You "
              "might need to kill it in Task Manager.)");
    // The reason passed in comes back as a sentence, with a capital first letter and a full stop.
    EXPECT_EQ(box->informativeText(), "Another copy of Quillon 6 drives this machine's boards.");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    // Without a parent the box can be shown when no main window exists.
    EXPECT_EQ(box->parent(), nullptr);
}

}  // namespace
}  // namespace quillon
