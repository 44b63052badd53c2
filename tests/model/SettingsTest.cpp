/*
 * Tests how settings travel between a registry store, the INI text, the plan and the window. A
 * load reads the stored values in a fixed order and stops at the first one it cannot read; a save
 * writes in an order of its own and clears SettingsDirty only when it has succeeded.
 * ApplyIniSettings has to run before the load, because the load limits the stored relay count by
 * PSMAX. The registry tests work on a memory store, and the Linux ones at the end on a real JSON
 * file.
 */
#include "model/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/common/MemoryRegistryStore.h"
#include "tests/common/ScratchFiles.h"
#if !defined(_WIN32)
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/linux/JsonRegistryStore.h"
#include "tests/common/FileSizeLimit.h"
#endif

namespace quillon {
namespace {

// Records what the load tells the window, in order.
class TRecordingWindow final : public TSettingsWindow {
  public:
    // Setters add to one shared list, so a single comparison checks the values, their order and
    // that nothing else was called.
    void SetRelaysText(const std::string& text) override { Calls.push_back("Relays " + text); }
    void SetClientWidth(int32_t width) override { Calls.push_back("Width " + Str(width)); }
    void SetClientHeight(int32_t height) override { Calls.push_back("Height " + Str(height)); }
    void SetLeft(int32_t left) override { Calls.push_back("Left " + Str(left)); }
    void SetTop(int32_t top) override { Calls.push_back("Top " + Str(top)); }

    std::vector<std::string> Calls;

  private:
    static std::string Str(int32_t value) { return std::to_string(value); }
};

// Stored names count relays from 1 and the plan's array from 0: Relay(1, "On") is "PS2.On".
std::string Relay(int32_t i, const char* field) {
    return "PS" + std::to_string(i + 1) + "." + field;
}

// A key with every stored setting different from its default, two relays in use.
void StoreAll(TMemoryRegistryStore& store) {
    store.PutInteger("RepeatCycleSecs", 120);
    store.PutInteger("CountdownTotalSecs", 7200);
    store.PutInteger("ViewCycles", 3);
    store.PutInteger("LogDivisor", 5);
    store.PutString("CustomerStr", "ACME");
    store.PutString("RefNumStr", "R-17");
    store.PutInteger("PSCount", 2);
    // Every relay is stored although PSCount says 2, so a test can see that the load stops at the
    // count. The values follow the index: relay 1 gets On 41, Off 89, TarV 13.0 and TolV 1.5.
    for (int32_t i = 0; i < kRelayCount; ++i) {
        store.PutInteger(Relay(i, "On"), 40 + i);
        store.PutInteger(Relay(i, "Off"), 90 - i);
        store.PutFloat(Relay(i, "TarV"), 12.0 + i);
        store.PutFloat(Relay(i, "TolV"), 0.5 + i);
    }
    store.PutInteger("Loc.dX", 900);
    store.PutInteger("Loc.dY", 600);
    store.PutInteger("Loc.X", 10);
    store.PutInteger("Loc.Y", 20);
    store.PutFloat("ADTareV", 0.012);
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty store, a
// default plan and no recorded calls.
class SettingsLoad : public testing::Test {
  protected:
    void Load() { LoadRegistrySettings(Store, Plan, Window); }

    TMemoryRegistryStore Store;
    TTestPlan Plan;
    TRecordingWindow Window;
};

TEST_F(SettingsLoad, NoIniFileAndNoKeyKeepTheDefaults) {
    const testkit::TScratchFolder folder;
    ApplyIniSettings(ReadIniFile(folder / kIniFileName), Plan);
    Load();
    const TTestPlan defaults;
    EXPECT_EQ(Plan.PSMAX, 6);
    EXPECT_EQ(Plan.PSCount, 6);
    EXPECT_EQ(Plan.RepeatCycleSecs, defaults.RepeatCycleSecs);
    EXPECT_EQ(Plan.ViewCycles, defaults.ViewCycles);
    // Default timings differ by relay, which lets the tests below recognise a relay that was not
    // loaded: the third keeps On 2, the fourth On 3.
    EXPECT_EQ(Plan.Plan[0].On, 0);
    EXPECT_EQ(Plan.Plan[5].Off, 11);
    EXPECT_TRUE(Window.Calls.empty());
    // Loading from a key that does not exist must not create it.
    EXPECT_FALSE(Store.KeyExists);
}

TEST_F(SettingsLoad, AppliesEveryStoredValueInOrder) {
    StoreAll(Store);
    Load();
    EXPECT_EQ(Plan.RepeatCycleSecs, 120);
    EXPECT_EQ(Plan.CountdownTotalSecs, 7200);
    EXPECT_EQ(Plan.ViewCycles, 3);
    EXPECT_EQ(Plan.LogDivisor, 5);
    EXPECT_EQ(Plan.CustomerStr, "ACME");
    EXPECT_EQ(Plan.RefNumStr, "R-17");
    EXPECT_EQ(Plan.PSCount, 2);
    EXPECT_EQ(Plan.Plan[1].On, 41);
    EXPECT_EQ(Plan.Plan[1].Off, 89);
    EXPECT_EQ(Plan.Plan[1].TarV, 13.0);
    EXPECT_EQ(Plan.Plan[1].TolV, 1.5);
    EXPECT_EQ(Plan.ADTareV, 0.012);
    // Relays at or above the count are not read.
    EXPECT_EQ(Plan.Plan[2].On, 2);
    EXPECT_EQ(Plan.Plan[2].TarV, 5.0);
    EXPECT_EQ(Window.Calls, (std::vector<std::string>{"Relays 2", "Width 900", "Height 600",
                                                      "Left 10", "Top 20"}));
    // Back at zero, so every key the load opened has been closed again.
    EXPECT_EQ(Store.OpenKeys, 0);
}

TEST_F(SettingsLoad, IniLimitsTheStoredRelayCount) {
    StoreAll(Store);
    // Raised from 2 to 6 so that PSMAX=3, and not the stored count, sets the limit.
    Store.PutInteger("PSCount", 6);
    ApplyIniSettings(ParseIniText("[general]\npsmax=3\n"), Plan);
    Load();
    EXPECT_EQ(Plan.PSMAX, 3);
    EXPECT_EQ(Plan.PSCount, 3);
    EXPECT_EQ(Window.Calls.front(), "Relays 3");
    EXPECT_EQ(Plan.Plan[2].On, 42);
    // The store holds 43 for the fourth relay; its default of 3 shows that the limited count also
    // bounds which relays are read.
    EXPECT_EQ(Plan.Plan[3].On, 3);
}

// PSMAX is set on the plan before the load; the two numbers after it are the values expected
// afterwards.
struct TClampCase {
    const char* Label;
    std::function<void(TMemoryRegistryStore&)> Stored;
    int32_t PSMAX;
    int32_t PSCount;
    int32_t ViewCycles;
};

class SettingsLoadClamps : public testing::TestWithParam<TClampCase> {};

TEST_P(SettingsLoadClamps, GiveTheirValues) {
    const TClampCase& c = GetParam();
    TMemoryRegistryStore store;
    c.Stored(store);
    TTestPlan plan;
    plan.PSMAX = c.PSMAX;
    TRecordingWindow window;
    LoadRegistrySettings(store, plan, window);
    EXPECT_EQ(plan.PSCount, c.PSCount);
    EXPECT_EQ(plan.ViewCycles, c.ViewCycles);
}

// Stored DWORDs are taken as signed: 0xFFFFFFFF is -1 and is raised to a count of 1, while
// 0x7FFFFFFF is cut to PSMAX. A count that is absent is limited too, so the default 6 falls to 4.
// The older bViewRepeat gives 1 view cycle for zero and 2 for anything else.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoadClamps,
    testing::Values(
        TClampCase{"CountZero", [](auto& s) { s.PutInteger("PSCount", 0); }, 6, 1, 2},
        TClampCase{"CountNegative", [](auto& s) { s.PutInteger("PSCount", 0xFFFFFFFFu); }, 6, 1, 2},
        TClampCase{"CountAboveMax", [](auto& s) { s.PutInteger("PSCount", 7); }, 6, 6, 2},
        TClampCase{"CountHuge", [](auto& s) { s.PutInteger("PSCount", 0x7FFFFFFFu); }, 8, 8, 2},
        TClampCase{"CountAbsentStillLimited", [](auto& s) { s.PutInteger("LogDivisor", 1); }, 4, 4,
                   2},
        TClampCase{"ViewRepeatOff", [](auto& s) { s.PutInteger("bViewRepeat", 0); }, 6, 6, 1},
        TClampCase{"ViewRepeatOn", [](auto& s) { s.PutInteger("bViewRepeat", 9); }, 6, 6, 2},
        TClampCase{"ViewCyclesWinsOverViewRepeat",
                   [](auto& s) {
                       // By itself bViewRepeat 0 would give 1, so a result of 4 proves that
                       // ViewCycles is the one used.
                       s.PutInteger("ViewCycles", 4);
                       s.PutInteger("bViewRepeat", 0);
                   },
                   6, 6, 4},
        TClampCase{"ViewCyclesZero", [](auto& s) { s.PutInteger("ViewCycles", 0); }, 6, 6, 1},
        TClampCase{"ViewCyclesNegative", [](auto& s) { s.PutInteger("ViewCycles", 0xFFFFFFF0u); },
                   6, 6, 1},
        TClampCase{"ViewBothAbsent", [](auto& s) { s.PutInteger("LogDivisor", 1); }, 6, 6, 2}),
    [](const testing::TestParamInfo<TClampCase>& info) { return info.param.Label; });

// The load order; each entry tells whether its stored value (StoreAll) arrived.
struct TLoadStep {
    // The name under which the value is stored, used by Spoil to find it and by the suite to name
    // the case.
    std::string Name;
    // Compares with what StoreAll put there; since each of those values differs from its default,
    // true means the value was really loaded.
    std::function<bool(const TTestPlan&, const TRecordingWindow&)> Loaded;
};

bool Called(const TRecordingWindow& window, const std::string& call) {
    return std::find(window.Calls.begin(), window.Calls.end(), call) != window.Calls.end();
}

std::vector<TLoadStep> LoadOrder() {
    // PSCount comes before the relays because it says how many of them to read. It has to reach
    // both the plan and the window to count as loaded.
    std::vector<TLoadStep> steps = {
        {"RepeatCycleSecs", [](auto& p, auto&) { return p.RepeatCycleSecs == 120; }},
        {"CountdownTotalSecs", [](auto& p, auto&) { return p.CountdownTotalSecs == 7200; }},
        {"ViewCycles", [](auto& p, auto&) { return p.ViewCycles == 3; }},
        {"LogDivisor", [](auto& p, auto&) { return p.LogDivisor == 5; }},
        {"CustomerStr", [](auto& p, auto&) { return p.CustomerStr == "ACME"; }},
        {"RefNumStr", [](auto& p, auto&) { return p.RefNumStr == "R-17"; }},
        {"PSCount", [](auto& p, auto& w) { return p.PSCount == 2 && Called(w, "Relays 2"); }}};
    // Two relays, to match the PSCount in StoreAll. The lambdas take i by value because they are
    // called after the loop has ended.
    for (int32_t i = 0; i < 2; ++i) {
        steps.push_back({Relay(i, "On"), [i](auto& p, auto&) { return p.Plan[i].On == 40 + i; }});
        steps.push_back({Relay(i, "Off"), [i](auto& p, auto&) { return p.Plan[i].Off == 90 - i; }});
        steps.push_back(
            {Relay(i, "TarV"), [i](auto& p, auto&) { return p.Plan[i].TarV == 12.0 + i; }});
        steps.push_back(
            {Relay(i, "TolV"), [i](auto& p, auto&) { return p.Plan[i].TolV == 0.5 + i; }});
    }
    steps.push_back({"Loc.dX", [](auto&, auto& w) { return Called(w, "Width 900"); }});
    steps.push_back({"Loc.dY", [](auto&, auto& w) { return Called(w, "Height 600"); }});
    steps.push_back({"Loc.X", [](auto&, auto& w) { return Called(w, "Left 10"); }});
    steps.push_back({"Loc.Y", [](auto&, auto& w) { return Called(w, "Top 20"); }});
    steps.push_back({"ADTareV", [](auto& p, auto&) { return p.ADTareV == 0.012; }});
    return steps;
}

// A value of the wrong type or size: a DWORD becomes a string, a string a DWORD, a double
// four raw bytes.
void Spoil(TMemoryRegistryStore& store, const std::string& name) {
    // at() throws on a name that is not stored, so a misspelt step cannot pass unnoticed.
    TRegistryValue& value = store.Values.at(name);
    if (value.Type == TRegDataType::rdInteger) {
        store.PutString(name, "15");
    } else if (value.Type == TRegDataType::rdString) {
        store.PutInteger(name, 15);
    } else {
        // A double takes eight bytes, so the four that remain cannot be read as one.
        value.Data.resize(4);
    }
}

class SettingsLoadUnreadable : public testing::TestWithParam<size_t> {};

TEST_P(SettingsLoadUnreadable, EndsTheLoadAtThatValue) {
    const std::vector<TLoadStep> steps = LoadOrder();
    const size_t spoiled = GetParam();
    TMemoryRegistryStore store;
    StoreAll(store);
    Spoil(store, steps[spoiled].Name);
    TTestPlan plan;
    TRecordingWindow window;
    LoadRegistrySettings(store, plan, window);
    // This proves the order and the stop together. With ViewCycles spoiled, index 2, the two steps
    // before it must have arrived, and ViewCycles with all that follows must not have.
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].Loaded(plan, window), i < spoiled) << steps[i].Name;
    }
}

// Range leaves out its upper end, so the indices run from 0 to the last step, and a step added to
// LoadOrder gets its case without a change here.
INSTANTIATE_TEST_SUITE_P(EveryValue, SettingsLoadUnreadable,
                         testing::Range<size_t>(0, LoadOrder().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             std::string name = LoadOrder()[info.param].Name;
                             // A dot is not allowed in a GoogleTest case name, so "PS1.On" becomes
                             // "PS1_On".
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST_F(SettingsLoad, UnreadableOldViewSettingEndsTheLoad) {
    StoreAll(Store);
    // With ViewCycles gone the load falls back on bViewRepeat, which holds a string here and so
    // stops it. The countdown, read earlier, has arrived; LogDivisor, read later, keeps its
    // default of 1.
    Store.Values.erase("ViewCycles");
    Store.PutString("bViewRepeat", "1");
    Load();
    EXPECT_EQ(Plan.CountdownTotalSecs, 7200);
    EXPECT_EQ(Plan.ViewCycles, 2);
    EXPECT_EQ(Plan.LogDivisor, 1);
    EXPECT_TRUE(Window.Calls.empty());
}

// Only a damaged or hand-edited key holds these; they load as stored, for the entry fields
// to pull back, and nothing here may fault on them.
TEST_F(SettingsLoad, DamagedValuesLoadAsStored) {
    StoreAll(Store);
    Store.PutInteger("RepeatCycleSecs", 0);
    Store.PutInteger("CountdownTotalSecs", 0xFFFFFFFFu);
    Store.PutInteger("ViewCycles", 0x7FFFFFFFu);
    Store.PutInteger("LogDivisor", 0);
    // Read as signed, 0xFFFFFFF6 is -10 and 0x80000000 is the lowest int32_t.
    Store.PutInteger("PS1.On", 0xFFFFFFF6u);
    Store.PutInteger("PS1.Off", 0x80000000u);
    // Negative and huge, but finite, so it is loaded like any other voltage.
    Store.PutFloat("PS1.TolV", -1e308);
    Store.PutInteger("Loc.dX", 0xFFFFFFFFu);
    Load();
    EXPECT_EQ(Plan.RepeatCycleSecs, 0);
    EXPECT_EQ(Plan.CountdownTotalSecs, -1);
    // View cycles are held to a lower limit only; the largest int32_t passes unchanged.
    EXPECT_EQ(Plan.ViewCycles, 0x7FFFFFFF);
    EXPECT_EQ(Plan.LogDivisor, 0);
    EXPECT_EQ(Plan.Plan[0].On, -10);
    EXPECT_EQ(Plan.Plan[0].Off, INT32_MIN);
    EXPECT_EQ(Plan.Plan[0].TolV, -1e308);
    EXPECT_TRUE(Called(Window, "Width -1"));
    // The tare is the last value in the load order, so its arrival shows that none of the damaged
    // values ended the load.
    EXPECT_EQ(Plan.ADTareV, 0.012);
}

// A voltage that is not a finite number would switch its relay's check off: it keeps its
// default, as an absent value does, and the load goes on past it.
TEST_F(SettingsLoad, NonFiniteVoltagesKeepTheirDefaults) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    StoreAll(Store);
    Store.PutFloat("PS1.TarV", kNaN);
    Store.PutFloat("PS1.TolV", kInf);
    Store.PutFloat("PS2.TarV", -kInf);
    Store.PutFloat("PS2.TolV", -kNaN);
    Store.PutFloat("ADTareV", kInf);
    Load();
    EXPECT_EQ(Plan.Plan[0].TarV, 5.0);
    EXPECT_EQ(Plan.Plan[0].TolV, 0.1);
    EXPECT_EQ(Plan.Plan[1].TarV, 5.0);
    EXPECT_EQ(Plan.Plan[1].TolV, 0.1);
    EXPECT_EQ(Plan.ADTareV, 0.0);
    EXPECT_EQ(Plan.Plan[0].On, 40) << "the values around them still load";
    EXPECT_EQ(Plan.Plan[1].Off, 89);
    EXPECT_TRUE(Called(Window, "Top 20"));
}

// PSMAX is the number expected for the relays offered as well as for those in use.
struct TIniCase {
    const char* Label;
    const char* Text;
    int32_t PSMAX;
};

class IniSettings : public testing::TestWithParam<TIniCase> {};

TEST_P(IniSettings, SetRelaysOfferedAndInUse) {
    const TIniCase& c = GetParam();
    TTestPlan plan;
    ApplyIniSettings(ParseIniText(c.Text), plan);
    EXPECT_EQ(plan.PSMAX, c.PSMAX);
    // The INI limit also becomes the count in use, which stands until a load finds a stored
    // PSCount.
    EXPECT_EQ(plan.PSCount, c.PSMAX);
}

// Numbers are pulled into 1 to 8: 12 gives 8, and 0 and -4 give 1. A line whose value is not
// wholly a number is passed over, so the earlier 3, or else the default 6, stays. A blank before
// the equals sign or inside the brackets makes another name, while one after the equals sign is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniSettings,
    testing::Values(TIniCase{"Empty", "", 6}, TIniCase{"LowerCase", "[general]\npsmax=3", 3},
                    TIniCase{"AboveEight", "[GENERAL]\nPSMAX=12", 8},
                    TIniCase{"Zero", "[GENERAL]\nPSMAX=0", 1},
                    TIniCase{"Negative", "[GENERAL]\nPSMAX=-4", 1},
                    TIniCase{"NotANumber", "[GENERAL]\nPSMAX=x", 6},
                    TIniCase{"BadLaterLineKeepsEarlier", "[GENERAL]\nPSMAX=3\nPSMAX=x", 3},
                    TIniCase{"LaterLineOverrides", "[GENERAL]\nPSMAX=3\nPSMAX=5", 5},
                    TIniCase{"BlankBeforeEquals", "[GENERAL]\nPSMAX =3", 6},
                    TIniCase{"BlankInsideBrackets", "[ GENERAL ]\nPSMAX=3", 6},
                    TIniCase{"BlankAfterEquals", "[GENERAL]\nPSMAX= 4", 4},
                    TIniCase{"TrailingText", "[GENERAL]\nPSMAX=4 relays", 6},
                    TIniCase{"NoSection", "PSMAX=3", 6},
                    TIniCase{"OtherSection", "[DEVICES]\nPSMAX=3", 6},
                    TIniCase{"BackInSection", "[DEVICES]\n[GENERAL]\n  PSMAX=2  \r", 2},
                    TIniCase{"Comment", "[GENERAL]\n;PSMAX=3", 6}),
    [](const testing::TestParamInfo<TIniCase>& info) { return info.param.Label; });

TEST(IniSettingsFile, IsReadFromItsFolder) {
    const testkit::TScratchFolder folder;
    const std::string path = folder / kIniFileName;
    // Windows line ends and mixed case, as they may stand in a file on disk.
    testkit::WriteWholeFile(path, "; bench 2\r\n[General]\r\nPSMax=4\r\n");
    TTestPlan plan;
    ApplyIniSettings(ReadIniFile(path), plan);
    EXPECT_EQ(plan.PSMAX, 4);
    EXPECT_EQ(plan.PSCount, 4);
}

class SettingsSave : public testing::Test {
  protected:
    // Two relays match kSaveOrderTwoRelays, and the plan starts dirty so that a test can see
    // whether the save cleared the flag.
    SettingsSave() {
        Plan.PSCount = 2;
        Plan.SettingsDirty = true;
    }

    bool Save() { return SaveAllSettings(Store, Plan, Place); }

    TMemoryRegistryStore Store;
    TTestPlan Plan;
    // Width, height, left and top, the order in which they are stored as Loc.dX, Loc.dY, Loc.X and
    // Loc.Y.
    TWindowPlace Place{900, 600, 10, 20};
};

// Seven general values, four for each relay and four for the window: 19 with two relays.
// ViewCycles is written first although the load reads it third, so this list cannot be taken from
// LoadOrder.
const std::vector<std::string> kSaveOrderTwoRelays = {
    "ViewCycles", "RepeatCycleSecs", "CountdownTotalSecs",
    "LogDivisor", "CustomerStr",     "RefNumStr",
    "PSCount",    "PS1.On",          "PS1.Off",
    "PS1.TarV",   "PS1.TolV",        "PS2.On",
    "PS2.Off",    "PS2.TarV",        "PS2.TolV",
    "Loc.dX",     "Loc.dY",          "Loc.X",
    "Loc.Y"};

TEST_F(SettingsSave, WritesEveryValueInOrderAndCreatesTheKey) {
    ASSERT_TRUE(Save());
    EXPECT_EQ(Store.WriteLog, kSaveOrderTwoRelays);
    EXPECT_FALSE(Plan.SettingsDirty);
    EXPECT_TRUE(Store.KeyExists);
    EXPECT_EQ(Store.OpenKeys, 0);
}

TEST_F(SettingsSave, ThenLoadGivesTheSameSettings) {
    Plan.RepeatCycleSecs = 60;
    Plan.CountdownTotalSecs = 600;
    Plan.ViewCycles = 4;
    Plan.LogDivisor = 7;
    Plan.CustomerStr = "Kunde";
    Plan.RefNumStr = "#12";
    // On, Off, the name, a zero, then TarV and TolV; only On, Off and the two voltages are stored.
    Plan.Plan[1] = {3, 9, "PS2", 0, 24.5, 0.25};
    Plan.ADTareV = 0.5;
    ASSERT_TRUE(Save());

    TTestPlan loaded;
    TRecordingWindow window;
    LoadRegistrySettings(Store, loaded, window);
    EXPECT_EQ(loaded.RepeatCycleSecs, 60);
    EXPECT_EQ(loaded.CountdownTotalSecs, 600);
    EXPECT_EQ(loaded.ViewCycles, 4);
    EXPECT_EQ(loaded.LogDivisor, 7);
    EXPECT_EQ(loaded.CustomerStr, "Kunde");
    EXPECT_EQ(loaded.RefNumStr, "#12");
    EXPECT_EQ(loaded.PSCount, 2);
    EXPECT_EQ(loaded.Plan[1].On, 3);
    EXPECT_EQ(loaded.Plan[1].Off, 9);
    EXPECT_EQ(loaded.Plan[1].TarV, 24.5);
    EXPECT_EQ(loaded.Plan[1].TolV, 0.25);
    // The tare has its own write; the full save leaves it alone.
    EXPECT_EQ(loaded.ADTareV, 0.0);
    EXPECT_EQ(window.Calls, (std::vector<std::string>{"Relays 2", "Width 900", "Height 600",
                                                      "Left 10", "Top 20"}));
}

TEST_F(SettingsSave, FewerRelaysLeaveTheHigherOnesStored) {
    StoreAll(Store);
    Plan.PSCount = 1;
    ASSERT_TRUE(Save());
    EXPECT_EQ(Store.Integer("PSCount"), 1);
    // The first relay's stored 40 is overwritten by the plan's 0. The second lies beyond the new
    // count and keeps its 41, and PS8.TolV is still 0.5 + 7.
    EXPECT_EQ(Store.Integer("PS1.On"), 0);
    EXPECT_EQ(Store.Integer("PS2.On"), 41);
    EXPECT_EQ(Store.Float("PS8.TolV"), 7.5);
}

class SettingsSaveFailure : public SettingsSave, public testing::WithParamInterface<int32_t> {};

TEST_P(SettingsSaveFailure, KeepsEarlierWritesAndStaysDirty) {
    const int32_t failing = GetParam();
    Store.FailNthWrite(failing);
    EXPECT_FALSE(Save());
    EXPECT_TRUE(Plan.SettingsDirty);
    // The store logs the failing write as well, but keeps no value for it: with 8 failing, the log
    // has eight names and the key holds the seven values before PS1.On.
    EXPECT_EQ(Store.WriteLog.size(), static_cast<size_t>(failing));
    for (size_t i = 0; i < kSaveOrderTwoRelays.size(); ++i) {
        EXPECT_EQ(Store.Values.count(kSaveOrderTwoRelays[i]), i + 1 < size_t(failing) ? 1u : 0u)
            << kSaveOrderTwoRelays[i];
    }
    EXPECT_EQ(Store.OpenKeys, 0);

    // The failure happens once, so the retry goes through and completes the set of 19.
    ASSERT_TRUE(Save());
    EXPECT_FALSE(Plan.SettingsDirty);
    EXPECT_EQ(Store.Values.size(), kSaveOrderTwoRelays.size());
}

// The first write, the first value that belongs to a relay, and the last write of all.
INSTANTIATE_TEST_SUITE_P(AtWrite, SettingsSaveFailure, testing::Values(1, 8, 19));

TEST_F(SettingsSave, KeyThatCannotBeOpenedFailsTheSave) {
    Store.OpenFails = true;
    EXPECT_FALSE(Save());
    EXPECT_TRUE(Plan.SettingsDirty);
    EXPECT_TRUE(Store.WriteLog.empty());
}

TEST_F(SettingsSave, CountOutsideTheArrayWritesOnlyRealRelays) {
    Plan.PSCount = 12;
    ASSERT_TRUE(Save());
    // 11 is the seven general values and the four for the window; the relays are capped at the
    // array's size, so a count of 12 does not read past its end.
    EXPECT_EQ(Store.WriteLog.size(), 11u + 4u * kRelayCount);
}

// Held to what the save would leave, type and bytes: anything else is saved again.
TEST_F(SettingsSave, StoredOnlyWhenTheKeyHoldsEveryValueAsTheSaveWritesIt) {
    struct Case {
        const char* what;
        // Alters the store after a good save; stored then says whether the key still counts as
        // holding the plan.
        std::function<void(TMemoryRegistryStore&)> change;
        bool stored;
    };
    const Case cases[] = {
        {"as saved", [](TMemoryRegistryStore&) {}, true},
        {"values the save does not write",
         [](TMemoryRegistryStore& key) {
             key.PutInteger("PS3.On", 99);
             key.PutFloat("ADTareV", 0.5);
         },
         true},
        {"a text of the other string type",
         [](TMemoryRegistryStore& key) {
             key.PutString("CustomerStr", "", TRegDataType::rdExpandString);
         },
         false},
        {"a value missing", [](TMemoryRegistryStore& key) { key.Values.erase("PS2.TolV"); }, false},
        {"a number of another size",
         [](TMemoryRegistryStore& key) {
             // The same number 20, but in eight bytes where the save writes four.
             key.PutRaw("Loc.Y", TRegDataType::rdInteger, {20, 0, 0, 0, 0, 0, 0, 0});
         },
         false},
        {"the window elsewhere", [](TMemoryRegistryStore& key) { key.PutInteger("Loc.X", 11); },
         false},
        {"no key",
         [](TMemoryRegistryStore& key) {
             key.Values.clear();
             key.KeyExists = false;
         },
         false},
        {"a key that cannot be opened", [](TMemoryRegistryStore& key) { key.OpenFails = true; },
         false},
    };
    for (const Case& c : cases) {
        // A new store for each row, or an erased value or a refused open would carry over into the
        // next.
        Store = TMemoryRegistryStore();
        Plan.SettingsDirty = true;
        ASSERT_TRUE(Save());
        c.change(Store);
        const int32_t saves = Store.Saves;
        EXPECT_EQ(AllSettingsStored(Store, Plan, Place), c.stored) << c.what;
        // No row touches ViewCycles by itself, so it is missing only when the key is gone or
        // cannot be opened.
        EXPECT_EQ(ViewCyclesStored(Store, Plan.ViewCycles), !Store.OpenFails && Store.KeyExists)
            << c.what;
        EXPECT_EQ(Store.Saves, saves) << "looking writes nothing";
    }
    EXPECT_FALSE(ViewCyclesStored(Store, Plan.ViewCycles + 1));
}

// One function that writes a single value, the name it must use, and a check of what the memory
// store then holds.
struct TSingleWrite {
    const char* Name;
    std::function<void(TRegistryStore&)> Write;
    std::function<bool(const TMemoryRegistryStore&)> Stored;
};

class SettingsSingleWrite : public testing::TestWithParam<TSingleWrite> {};

TEST_P(SettingsSingleWrite, CreatesTheKeyAndWritesOneValue) {
    TMemoryRegistryStore store;
    GetParam().Write(store);
    EXPECT_EQ(store.WriteLog, std::vector<std::string>{GetParam().Name});
    EXPECT_TRUE(GetParam().Stored(store));
}

TEST_P(SettingsSingleWrite, FailureRaisesTheSetDataError) {
    const std::string expected = std::string("Failed to set data for '") + GetParam().Name + "'";
    TMemoryRegistryStore failingWrite;
    failingWrite.FailNthWrite(1);
    TMemoryRegistryStore failingOpen;
    failingOpen.OpenFails = true;
    // Goes through pointers so that the prepared stores themselves are used. A refused write and a
    // refused open must end in the same error text.
    for (TMemoryRegistryStore* store : {&failingWrite, &failingOpen}) {
        // Caught by hand so that the message can be compared, and so that the keys can be checked
        // for closing afterwards.
        try {
            GetParam().Write(*store);
            ADD_FAILURE() << "no error";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.what(), expected);
        }
        EXPECT_EQ(store->OpenKeys, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsSingleWrite,
    testing::Values(TSingleWrite{"ViewCycles", [](auto& s) { WriteViewCycles(s, 5); },
                                 [](auto& s) { return s.Integer("ViewCycles") == 5; }},
                    TSingleWrite{"ADTareV", [](auto& s) { WriteADTareV(s, -0.031); },
                                 [](auto& s) { return s.Float("ADTareV") == -0.031; }}),
    [](const testing::TestParamInfo<TSingleWrite>& info) { return info.param.Name; });

// The Linux settings file; Windows has the registry store's own tests.
#if !defined(_WIN32)
// Against the real file: a save that cannot be written leaves the file as the last good
// save left it, and the settings dirty for the next try.
TEST(SettingsFileSave, FailedSaveLeavesThePreviousFileReadable) {
    QTemporaryDir folder;
    // The folders in this path do not exist yet, so the first save has to create them.
    TJsonRegistryStore store(folder.filePath("Morlan/Quillon_6/1.0/settings.json").toStdString());
    TTestPlan plan;
    plan.CustomerStr = "first";
    ASSERT_TRUE(SaveAllSettings(store, plan, {785, 513, 0, 0}));

    // 8000 characters cannot fit under the limit of 4096 bytes set below, so the write must fail
    // partway.
    plan.CustomerStr = std::string(8000, 'y');
    plan.SettingsDirty = true;
    {
        // Lives only in this block; the limit has to be gone again before the retry at the end.
        const TFileSizeLimit diskFull(4096);
        EXPECT_FALSE(SaveAllSettings(store, plan, {785, 513, 0, 0}));
    }
    EXPECT_TRUE(plan.SettingsDirty);

    TTestPlan loaded;
    TRecordingWindow window;
    LoadRegistrySettings(store, loaded, window);
    EXPECT_EQ(loaded.CustomerStr, "first");
    EXPECT_EQ(loaded.PSCount, 6);

    ASSERT_TRUE(SaveAllSettings(store, plan, {785, 513, 0, 0}));
    EXPECT_FALSE(plan.SettingsDirty);
}

// What the file gives back is what the save wrote: a saved plan is found stored.
TEST(SettingsFileSave, ASavedPlanIsFoundStoredInTheFile) {
    QTemporaryDir folder;
    TJsonRegistryStore store(folder.filePath("settings.json").toStdString());
    TTestPlan plan;
    // A negative left edge and a top close to the int32_t maximum of 2147483647 must both survive
    // the file.
    const TWindowPlace place{785, 513, -40, 2000000000};
    EXPECT_FALSE(AllSettingsStored(store, plan, place)) << "no file yet";
    // Letters outside ASCII, and a voltage that has no exact binary form, test that text and
    // doubles come back unchanged.
    plan.CustomerStr = "Müller & Söhne";
    plan.Plan[1].TarV = -0.1;
    plan.Plan[2].On = -7;
    ASSERT_TRUE(SaveAllSettings(store, plan, place));
    EXPECT_TRUE(AllSettingsStored(store, plan, place));
    EXPECT_TRUE(ViewCyclesStored(store, plan.ViewCycles));
    // The neighbouring double, the smallest change possible; finding it shows that voltages are
    // compared exactly and not within a tolerance.
    plan.Plan[1].TarV = std::nextafter(-0.1, 0.0);
    EXPECT_FALSE(AllSettingsStored(store, plan, place));
}

TEST(SettingsFileSave, CorruptFileLoadsDefaultsAndIsKeptAside) {
    QTemporaryDir folder;
    const QString path = folder.filePath("settings.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The outer closing brace is missing, so the text is not valid JSON. The count of 3 in it must
    // not be picked up, although its own entry is complete.
    file.write("{\"PSCount\": {\"type\": \"REG_DWORD\", \"data\": 3}");
    // Closed first, so that the bytes are on file before the store reads them.
    file.close();
    TJsonRegistryStore store(path.toStdString());

    TTestPlan plan;
    TRecordingWindow window;
    LoadRegistrySettings(store, plan, window);
    EXPECT_EQ(plan.PSCount, 6);
    EXPECT_TRUE(window.Calls.empty());

    plan.PSCount = 4;
    ASSERT_TRUE(SaveAllSettings(store, plan, {785, 513, 0, 0}));
    // Exactly one copy is set aside, and the new settings.json beside it loads normally.
    EXPECT_EQ(QDir(folder.path()).entryList({"settings.json.corrupt-*"}).size(), 1);
    TTestPlan reloaded;
    LoadRegistrySettings(store, reloaded, window);
    EXPECT_EQ(reloaded.PSCount, 4);
}
#endif

}  // namespace
}  // namespace quillon
