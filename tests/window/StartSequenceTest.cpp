/*
 * Checks what the window makes of its settings store and ini text when it is built, and what it
 * writes back. A test fills Registry or Ini first, because MakeForm reads them while it builds the
 * window. SettlePlan then lets the delayed plan corrections run, so checks before and after it can
 * see different states. Later saves are provoked by marking the settings dirty and calling
 * CheckPlan. The tests of failed writes must also process events before the message appears in
 * Feedback.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>
#include <map>
#include <optional>

#include "app/QuillonApplication.h"

#include "tests/window/WindowFixture.h"

namespace quillon {
namespace {

using StartSequenceTest = WindowTest;

// The view follows from the default times: 3600 s in all at 900 s a cycle, shown as 0:15:00, give
// 3600 / 900 = 4 as the slider's maximum.
TEST_F(StartSequenceTest, FirstStartWithoutKeyRunsOnDefaultsAndCreatesTheKey) {
    AddBothBoards();
    MakeForm();
    SettlePlan();
    EXPECT_TRUE(Registry.KeyExists);
    EXPECT_EQ(Registry.Integer("ViewCycles"), 2);
    EXPECT_EQ(C().RepeatEdit->text(), "0:15:00");
    EXPECT_EQ(C().ViewTrack->maximum(), 4);
    EXPECT_EQ(C().ViewTrack->value(), 2);
    EXPECT_EQ(C().ViewLabel->text(), "View 2 cycles");
    EXPECT_TRUE(C().GoButton->isEnabled());
}

// Filling the fields runs their handlers, each of which would save a valid plan: the start
// saves once, at its end, and not at all when the key already holds what it would write. The
// key is left as a save at every handler left it; values the rules adjust are saved adjusted.
TEST_F(StartSequenceTest, TheStartSavesOnceAndOnlyWhatChanged) {
    AddBothBoards();
    MakeForm();
    EXPECT_EQ(Registry.Saves, 1) << "first start";
    std::map<std::string, TRegistryValue> defaults;
    {
        // Filled through the store's own Put calls, so the values have the form the window's
        // writes get. The maps are compared whole: a missing name or an extra one fails as well as
        // a wrong value.
        TMemoryRegistryStore expected;
        for (const auto& [name, value] : {std::pair{"ViewCycles", 2},
                                          {"RepeatCycleSecs", 900},
                                          {"CountdownTotalSecs", 3600},
                                          {"LogDivisor", 1},
                                          {"PSCount", 6},
                                          {"Loc.dX", 785},
                                          {"Loc.dY", 513}}) {
            expected.PutInteger(name, value);
        }
        // The place is taken from the window because it depends on the screen the test runs on,
        // unlike the designed size of 785 by 513.
        expected.PutInteger("Loc.X", static_cast<uint32_t>(Form->x()));
        expected.PutInteger("Loc.Y", static_cast<uint32_t>(Form->y()));
        expected.PutString("CustomerStr", "");
        expected.PutString("RefNumStr", "");
        // The default relays nest: PS1 is on from 0 to 16, PS6 from 5 to 16 - 5 = 11. The largest
        // Off, 16, decides the adjusted cycle in the last case below.
        for (int i = 0; i < 6; ++i) {
            const std::string name = "PS" + std::to_string(i + 1);
            expected.PutInteger(name + ".On", i);
            expected.PutInteger(name + ".Off", 16 - i);
            expected.PutFloat(name + ".TarV", 5.0);
            expected.PutFloat(name + ".TolV", 0.1);
        }
        defaults = expected.Values;
    }
    EXPECT_EQ(Registry.Values, defaults);

    struct Case {
        const char* what;
        std::map<std::string, TRegistryValue> stored;
        // Both counts run from the beginning of the case, so 1 and 2 mean one save during the
        // start and one more while the plan settles.
        int32_t saves, savesSettled;
        std::map<std::string, TRegistryValue> afterStart;
        std::map<std::string, TRegistryValue> settled;  // once the correction has run
    };
    // The change is applied to a fresh copy of the defaults, so a case names just what differs and
    // cannot alter another case.
    const auto with = [&defaults](const std::function<void(TMemoryRegistryStore&)>& change) {
        TMemoryRegistryStore key;
        key.Values = defaults;
        change(key);
        return key.Values;
    };
    // What the rules make of the values stored in the second case: the name is cut to 15
    // characters, a divisor of 0 becomes 1, and 0.126 is rounded to 0.13.
    const auto adjusted = with([](TMemoryRegistryStore& key) {
        key.PutString("CustomerStr", "A customer name");
        key.PutInteger("LogDivisor", 1);
        key.PutFloat("PS2.TolV", 0.13);
    });
    // Without ViewCycles in the key, the start has a view setting to write before the plan itself
    // is ready to be saved.
    const auto cycleStored = with([](TMemoryRegistryStore& key) {
        key.Values.erase("ViewCycles");
        key.PutInteger("bViewRepeat", 1);
        key.PutInteger("RepeatCycleSecs", 10);
    });
    // ViewCycles is back, as 2 from the defaults this copy begins with, while the cycle still has
    // its stored 10. A 17 here would mean the plan was saved too early.
    const auto cycleAfterStart = with([](TMemoryRegistryStore& key) {
        key.PutInteger("bViewRepeat", 1);
        key.PutInteger("RepeatCycleSecs", 10);
    });
    const Case cases[] = {
        {"the first start's settings", defaults, 0, 0, defaults, defaults},
        {"values the rules adjust", with([](TMemoryRegistryStore& key) {
             key.PutString("CustomerStr", "A customer name past fifteen");
             key.PutInteger("LogDivisor", 0);
             key.PutFloat("PS2.TolV", 0.126);
         }),
         1, 1, adjusted, adjusted},
        // The cycle is adjusted to 17 s, the span of the diagram follows later: only the view's
        // own write is due when the start ends, and the plan is saved once it has settled.
        {"a cycle the rules adjust", cycleStored, 1, 2, cycleAfterStart,
         with([](TMemoryRegistryStore& key) {
             key.PutInteger("bViewRepeat", 1);
             // The cycle must be above PS1's Off of 16, so 10 becomes 17.
             key.PutInteger("RepeatCycleSecs", 17);
         })},
    };
    for (const Case& c : cases) {
        // The old window goes before its store is replaced. The new store also starts its count of
        // saves at zero, which the expected counts rely on.
        Form.reset();
        Registry = TMemoryRegistryStore();
        Registry.KeyExists = true;
        Registry.Values = c.stored;
        MakeForm();
        EXPECT_EQ(Registry.Saves, c.saves) << c.what;
        EXPECT_EQ(Registry.Values, c.afterStart) << c.what;
        SettlePlan();
        EXPECT_EQ(Registry.Saves, c.savesSettled) << c.what;
        EXPECT_EQ(Registry.Values, c.settled) << c.what;
        EXPECT_FALSE(F().Settings().SettingsDirty) << c.what;
    }
}

TEST_F(StartSequenceTest, UnwritableSettingsStillGiveAUsableWindowAndShowTheError) {
    AddBothBoards();
    // Set before MakeForm so that the start's own first write, ViewCycles, is the one that fails.
    Registry.OpenFails = true;
    MakeForm();
    SettlePlan();
    EXPECT_TRUE(Feedback.Errors.empty()) << "not from inside the start sequence";
    // The message waits for the event loop. The whole list is compared, so one failed start must
    // give one message, not one for each setting it could not write.
    QCoreApplication::processEvents();
    EXPECT_EQ(Feedback.Errors, std::vector<std::string>{"Failed to set data for 'ViewCycles'"});
    EXPECT_EQ(F().Settings().ViewCycles, 2);
    EXPECT_TRUE(C().GoButton->isEnabled());
    EXPECT_EQ(C().RepeatEdit->text(), "0:15:00");
}

// The write fails inside the slider's own event: the handler reports it, so nothing escapes
// through Qt's event code to the application's last net.
TEST_F(StartSequenceTest, FailedViewCyclesWriteFromTheSliderReachesTheErrorBox) {
    MakeForm();
    SettlePlan();
    // Armed after the start has settled, so that the start's own writes do not use up the failure
    // and the slider's write is the next one.
    Registry.FailNthWrite(1);
    std::vector<std::string> escaped;
    // The cast is unchecked: the test program must have created its application object as a
    // TQuillonApplication.
    auto* app = static_cast<TQuillonApplication*>(QCoreApplication::instance());
    app->SetErrorReporter([&escaped](const std::string& text) { escaped.push_back(text); });
    QTest::keyClick(C().ViewTrack, Qt::Key_Right);
    EXPECT_EQ(C().ViewTrack->value(), 3);
    EXPECT_TRUE(Feedback.Errors.empty()) << "not from inside the handler";
    QCoreApplication::processEvents();
    // The reporter holds a reference to a local list and the application outlives this test, so it
    // has to be taken out before the test returns.
    app->SetErrorReporter(nullptr);
    EXPECT_TRUE(escaped.empty());
    EXPECT_EQ(Feedback.Errors, std::vector<std::string>{"Failed to set data for 'ViewCycles'"});
    EXPECT_EQ(F().Settings().ViewCycles, 3) << "the view keeps the new value";
}

TEST_F(StartSequenceTest, IniFileLimitsTheRelaysOverTheStoredCount) {
    // Lower case names and CRLF line ends here, capitals and plain LF in StartFieldsTest: the
    // parser has to take both.
    Ini = ParseIniText("[general]\r\npsmax=3\r\n");
    Registry.KeyExists = true;
    Registry.PutInteger("PSCount", 6);
    MakeForm();
    EXPECT_EQ(F().Settings().PSMAX, 3);
    EXPECT_EQ(F().Settings().PSCount, 3);
    EXPECT_EQ(C().RelaysEdit->text(), "3");
    // Fields 0 to 2 are shown and filled; the other five are hidden and must also be empty.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(!C().VTarEdits[i]->isHidden(), i < 3) << i;
        EXPECT_EQ(C().VTarEdits[i]->text().isEmpty(), i >= 3) << i;
    }
}

TEST_F(StartSequenceTest, StoredSettingsFillTheFieldsAndTheView) {
    Registry.KeyExists = true;
    Registry.PutInteger("RepeatCycleSecs", 1200);
    Registry.PutInteger("CountdownTotalSecs", 3600);
    // The run has 3600 / 1200 = 3 cycles, so the 5 is brought down to 3 in the slider, the
    // settings and the store, and the view spans 3 * 1200 = 3600 s.
    Registry.PutInteger("ViewCycles", 5);  // more than the 3 cycles of the run
    Registry.PutInteger("LogDivisor", 4);
    Registry.PutString("CustomerStr", "Bench 4");
    Registry.PutFloat("PS2.TarV", 12.5);
    Registry.PutInteger("Loc.dX", 900);
    Registry.PutInteger("Loc.dY", 600);
    MakeForm();
    EXPECT_EQ(C().RepeatEdit->text(), "0:20:00");
    EXPECT_EQ(C().LogTimeEdit->text(), "4");
    EXPECT_EQ(C().CustomerEdit->text(), "Bench 4");
    EXPECT_EQ(C().VTarEdits[1]->text(), "12.5");
    EXPECT_EQ(C().ViewTrack->maximum(), 3);
    EXPECT_EQ(F().Settings().ViewCycles, 3);
    EXPECT_EQ(Registry.Integer("ViewCycles"), 3);
    EXPECT_EQ(F().Settings().ViewSpanSecs, 3600);
    EXPECT_EQ(Form->size(), QSize(900, 600));
    // The layout hangs from the bottom edge: in a height of 600 the panel starts at 600 - 289 =
    // 311, and the bar of 24 lies right above it, at 287.
    EXPECT_EQ(C().ControlPanel->geometry(), QRect(0, 600 - 289, 900, 289));
    EXPECT_EQ(F().ProgressBar().geometry(), QRect(0, 600 - 289 - 24, 900, 24));
}

TEST_F(StartSequenceTest, StoredWidthBelowTheMinimumKeepsTheDesignedWidth) {
    Registry.KeyExists = true;
    Registry.PutInteger("Loc.dX", 100);
    MakeForm();
    EXPECT_EQ(Form->width(), 785);
}

// Stored sizes come from a file the operator may have edited: each side is held to the
// screen's available area, and one too small to show the control panel gives the start size.
TEST_F(StartSequenceTest, StoredSizesAreHeldToTheScreen) {
    // Read at run time, so the cases at the screen's size and one pixel past it hold on whatever
    // screen the tests get.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    struct Case {
        int32_t width, height;
        QSize expected;
        QSize saved;  // held to the screen, the stored size stays; too small, it does not
    };
    // The sides are judged separately: 900 by 288 keeps its width, but the height is one short of
    // the panel's 289 and falls back to 513. At 289 the panel just fits and the height stays.
    const Case cases[] = {
        {900, 600, {900, 600}, {900, 600}},
        {99999, 99999, screen, {99999, 99999}},
        {-5, -5, {785, 513}, {785, 513}},
        {900, 288, {900, 513}, {900, 513}},
        {900, 289, {900, 289}, {900, 289}},
        {screen.width(), screen.height(), screen, screen},
        {screen.width() + 1, 600, {screen.width(), 600}, {screen.width() + 1, 600}},
    };
    const auto saved = [this] {
        // A value that is absent from the store shows up as -1, which matches none of the expected
        // sizes.
        return QSize(Registry.Integer("Loc.dX").value_or(-1),
                     Registry.Integer("Loc.dY").value_or(-1));
    };
    for (const Case& c : cases) {
        Registry.Values.clear();
        Registry.KeyExists = true;
        // The store takes unsigned values, so -5 goes in as 0xFFFFFFFB and has to be read back as
        // signed.
        Registry.PutInteger("Loc.dX", static_cast<uint32_t>(c.width));
        Registry.PutInteger("Loc.dY", static_cast<uint32_t>(c.height));
        MakeForm();
        EXPECT_EQ(Form->size(), c.expected) << c.width << " x " << c.height;
        // QRect's bottom() is the last row inside the rectangle, hence the - 1: the panel must end
        // exactly at the window's lower edge.
        EXPECT_EQ(C().ControlPanel->geometry().bottom(), Form->height() - 1);
        EXPECT_EQ(saved(), c.saved) << c.width << " x " << c.height;
    }
    // Once the operator resizes the window, its own size is saved.
    Form->resize(800, 600);
    // The flag is set by hand so that CheckPlan has a reason to save; the size goes out with the
    // rest of the plan.
    F().Settings().SettingsDirty = true;
    F().CheckPlan();
    EXPECT_EQ(saved(), QSize(800, 600));
}

// A place on a screen that is not there now centres the window, and stays stored for when the
// screen is back, until the operator moves the window.
TEST_F(StartSequenceTest, AStoredPlaceOffTheScreensStaysStoredUntilTheWindowIsMoved) {
    Registry.KeyExists = true;
    Registry.PutInteger("Loc.X", 3000);
    Registry.PutInteger("Loc.Y", 40);
    MakeForm();
    const auto saved = [this] {
        return QPoint(Registry.Integer("Loc.X").value_or(-1),
                      Registry.Integer("Loc.Y").value_or(-1));
    };
    // If the window really stood at the stored place, the next check could not tell a kept value
    // from the window's own position.
    ASSERT_NE(Form->pos(), QPoint(3000, 40));
    EXPECT_EQ(saved(), QPoint(3000, 40));
    Form->move(120, 80);
    F().Settings().SettingsDirty = true;
    F().CheckPlan();
    EXPECT_EQ(saved(), QPoint(120, 80));
}

// A stored place is taken when the whole window lies on one screen there; otherwise the window
// is centred on the primary screen, as it is when no place is stored.
TEST_F(StartSequenceTest, WindowIsPlacedOnAScreen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Needs a platform set up with exactly two screens; stopping here also keeps screens[1] below
    // within the list.
    ASSERT_EQ(screens.size(), 2);
    const QRect primary = screens[0]->availableGeometry();
    const QRect second = screens[1]->availableGeometry();
    // Centring lines up the two centres. The window's own centre is (392, 256), so its top left
    // corner lies that far up and left of the screen's centre.
    const QPoint centred = primary.center() - QRect(0, 0, 785, 513).center();
    struct Case {
        const char* what;
        std::optional<QPoint> stored;
        QPoint expected;
    };
    // The corner case fits to the pixel: starting 784 left of the last column, a window 785 wide
    // ends on that column. The cases across, below and just left of a screen are partly outside
    // it, which is enough to centre the window.
    const Case cases[] = {
        {"none stored", std::nullopt, centred},
        {"on the primary screen", QPoint(100, 50), QPoint(100, 50)},
        {"in the primary screen's corner", primary.bottomRight() - QPoint(784, 512),
         primary.bottomRight() - QPoint(784, 512)},
        {"on the second screen", second.topLeft() + QPoint(20, 30),
         second.topLeft() + QPoint(20, 30)},
        {"across both screens", QPoint(primary.right() - 100, 50), centred},
        {"below the second screen", QPoint(second.left() + 10, second.bottom() - 100), centred},
        {"off every screen", QPoint(-5000, 90000), centred},
        {"just left of the primary screen", QPoint(-1, 0), centred},
    };
    for (const Case& c : cases) {
        Registry.Values.clear();
        Registry.KeyExists = true;
        if (c.stored) {
            Registry.PutInteger("Loc.X", static_cast<uint32_t>(c.stored->x()));
            Registry.PutInteger("Loc.Y", static_cast<uint32_t>(c.stored->y()));
        }
        MakeForm();
        EXPECT_EQ(Form->pos(), c.expected) << c.what;
    }
}

TEST_F(StartSequenceTest, ValidChangedPlanIsSavedWholeAndAFailedSaveIsRetried) {
    AddBothBoards();
    MakeForm();
    SettlePlan();
    // The fifth write fails, partway through the save, so the plan must stay marked dirty although
    // some of its values were already written.
    Registry.FailNthWrite(5);
    F().Settings().SettingsDirty = true;
    F().CheckPlan();
    EXPECT_TRUE(F().Settings().SettingsDirty);
    // The failure happens once, so this second call can write the whole plan and clear the flag.
    // PS6.Off, 16 - 5 = 11, and the window size show that the later values arrived too.
    F().CheckPlan();
    EXPECT_FALSE(F().Settings().SettingsDirty);
    EXPECT_EQ(Registry.Integer("PS6.Off"), 11);
    EXPECT_EQ(Registry.Integer("Loc.dX"), 785);
    EXPECT_EQ(Registry.Integer("Loc.dY"), 513);
}

TEST_F(StartSequenceTest, DamagedStoredValuesNeitherCrashNorDivideByZero) {
    // Read as signed numbers, 0xFFFFFF9C is -100, 0xFFFFFFF6 is -10 and 0xFFFFFFFB is -5. The rows
    // cover zero, negative and very large times, a view of more cycles than the run has, and a log
    // divisor of zero.
    const std::pair<const char*, uint32_t> damaged[][3] = {
        {{"RepeatCycleSecs", 0}, {"CountdownTotalSecs", 0}, {"ViewCycles", 7}},
        {{"RepeatCycleSecs", 0xFFFFFF9C}, {"CountdownTotalSecs", 5}, {"ViewCycles", 2}},
        {{"RepeatCycleSecs", 2000000000}, {"CountdownTotalSecs", 1}, {"ViewCycles", 0x7FFFFFFF}},
        {{"PS1.On", 0xFFFFFFF6}, {"PS1.Off", 0xFFFFFFFB}, {"LogDivisor", 0}},
    };
    for (const auto& values : damaged) {
        Registry.Values.clear();
        Registry.KeyExists = true;
        for (const auto& [name, value] : values) {
            Registry.PutInteger(name, value);
        }
        MakeForm();
        SettlePlan();
        Form->show();
        // Painting is part of the test, since the diagram is drawn from these times. repaint()
        // draws at once on a shown window, without waiting for the event loop, so show() has to
        // come first.
        Form->repaint();
        EXPECT_GE(F().Settings().ViewCycles, 1);
        Form->hide();
    }
}

}  // namespace
}  // namespace quillon
