// The start fills the fields through their change handlers: stored values pass the same rules
// as typed ones, and a valid plan is saved whole, never defaults over stored values.
#include <gtest/gtest.h>

#include <limits>

#include "tests/window/FieldsFixture.h"

namespace quillon {
namespace {

// A stored value as its type and bytes, for readable failures.
std::string Describe(const TRegistryValue& value) {
    std::string text = std::to_string(static_cast<int>(value.Type)) + ":";
    for (const uint8_t byte : value.Data) {
        text += " " + std::to_string(byte);
    }
    return text;
}

class StartFieldsTest : public WindowTest {
  protected:
    void SetUp() override { AddBothBoards(); }
    TTestPlan& S() const { return F().Settings(); }
};

TEST_F(StartFieldsTest, FirstStartWritesEverySetting) {
    MakeForm();
    // Saved during the start itself, before any timer has run.
    EXPECT_EQ(Registry.Integer("RepeatCycleSecs"), 900);
    EXPECT_EQ(Registry.Integer("CountdownTotalSecs"), 3600);
    EXPECT_EQ(Registry.Integer("LogDivisor"), 1);
    EXPECT_EQ(Registry.String("CustomerStr"), "");
    EXPECT_EQ(Registry.Integer("PSCount"), 6);
    EXPECT_EQ(Registry.Integer("PS6.Off"), 11);
    EXPECT_EQ(Registry.Float("PS6.TolV"), 0.1);
    EXPECT_FALSE(Registry.Values.contains("PS7.On"));
    EXPECT_EQ(Registry.Integer("Loc.dX"), 785);
    EXPECT_FALSE(S().SettingsDirty);
    EXPECT_EQ(C().LogCycleLabel->text(), "Cycle");
    for (const QLineEdit* edit : {C().RepeatEdit, C().TotalTimeEdit, C().LogTimeEdit,
                                  C().RelaysEdit, C().VTarEdits[0], C().VTolEdits[5]}) {
        EXPECT_EQ(ShownVerdict(edit), vdAccepted);
    }
}

TEST_F(StartFieldsTest, StoredValuesPassTheRulesOfTypedOnes) {
    Registry.KeyExists = true;
    Registry.PutInteger("RepeatCycleSecs", 10);  // not above relay 0's Off of 16
    Registry.PutInteger("LogDivisor", 0);
    Registry.PutString("CustomerStr", "A customer name past fifteen");
    Registry.PutInteger("PSCount", 3);
    Registry.PutFloat("PS1.TarV", 40.0);  // out of range: shown rejected, not applied
    Registry.PutFloat("PS2.TolV", 0.126);
    Registry.PutFloat("PS3.TarV", std::numeric_limits<double>::quiet_NaN());
    MakeForm();
    SettlePlan();
    EXPECT_EQ(S().RepeatCycleSecs, 17);
    EXPECT_EQ(C().RepeatEdit->text(), "0:00:10");
    EXPECT_EQ(ShownVerdict(C().RepeatEdit), vdAdjusted);
    EXPECT_EQ(S().LogDivisor, 1);
    EXPECT_EQ(C().LogTimeEdit->text(), "0");
    EXPECT_EQ(ShownVerdict(C().LogTimeEdit), vdAdjusted);
    EXPECT_EQ(S().CustomerStr, "A customer name");
    EXPECT_EQ(C().CustomerEdit->text(), "A customer name");
    EXPECT_EQ(C().VTarEdits[0]->text(), "40");
    EXPECT_EQ(ShownVerdict(C().VTarEdits[0]), vdRejected);
    EXPECT_EQ(ShownVerdict(C().VTarEdits[1]), vdAccepted);
    EXPECT_EQ(S().Plan[1].TolV, 0.13);
    EXPECT_EQ(C().VTarEdits[2]->text(), "5") << "a stored NaN keeps the default";
    EXPECT_EQ(S().Plan[2].TarV, 5.0);
    EXPECT_EQ(Registry.Integer("RepeatCycleSecs"), 17);
    EXPECT_EQ(Registry.Integer("LogDivisor"), 1);
    EXPECT_EQ(Registry.String("CustomerStr"), "A customer name");
    EXPECT_EQ(Registry.Float("PS2.TolV"), 0.13);
    EXPECT_EQ(Registry.Float("PS3.TarV"), 5.0);
}

TEST_F(StartFieldsTest, IniRelayLimitBelowTheStoredCountIsWrittenBack) {
    Ini = ParseIniText("[GENERAL]\nPSMAX=2\n");
    Registry.KeyExists = true;
    Registry.PutInteger("PSCount", 5);
    MakeForm();
    SettlePlan();
    EXPECT_EQ(Registry.Integer("PSCount"), 2);
    EXPECT_EQ(C().RelaysEdit->text(), "2");
    EXPECT_EQ(ShownVerdict(C().RelaysEdit), vdAccepted);
}

// The store reads back what it writes, as the real one does. The span of the stored view
// equals the default one, so a plan judged valid before the stored relays are read would be
// saved with default times over them.
TEST_F(StartFieldsTest, StoredPlanIsLeftAsItWas) {
    Registry.KeyExists = true;
    Registry.PutInteger("ViewCycles", 3);
    Registry.PutInteger("RepeatCycleSecs", 600);
    Registry.PutInteger("CountdownTotalSecs", 7200);
    Registry.PutInteger("LogDivisor", 5);
    Registry.PutString("CustomerStr", "ACME");
    Registry.PutString("RefNumStr", "R-17");
    Registry.PutInteger("PSCount", 3);
    const int32_t times[][2] = {{0, 60}, {5, 50}, {10, 40}, {11, 39}};
    const double volts[][2] = {{12.5, 0.25}, {3.3, 0.5}, {-7.25, 1.0}, {24.0, 2.0}};
    for (int i = 0; i < 4; ++i) {  // PS4 is remembered from an earlier plan with more relays
        const std::string name = "PS" + std::to_string(i + 1);
        Registry.PutInteger(name + ".On", times[i][0]);
        Registry.PutInteger(name + ".Off", times[i][1]);
        Registry.PutFloat(name + ".TarV", volts[i][0]);
        Registry.PutFloat(name + ".TolV", volts[i][1]);
    }
    Registry.PutInteger("Loc.dX", 900);
    Registry.PutInteger("Loc.dY", 600);
    Registry.PutInteger("Loc.X", 10);
    Registry.PutInteger("Loc.Y", 20);
    Registry.PutFloat("ADTareV", 0.012);
    const auto stored = Registry.Values;

    MakeForm();
    SettlePlan();
    QApplication::processEvents();

    EXPECT_EQ(S().PlanState(), psValid);
    EXPECT_EQ(Registry.Saves, 0) << "the key holds the plan already";
    EXPECT_FALSE(S().SettingsDirty);
    for (const auto& [name, value] : stored) {
        EXPECT_EQ(Describe(Registry.Values.at(name)), Describe(value)) << name;
    }
    EXPECT_EQ(Registry.Values.size(), stored.size());
    EXPECT_EQ(C().TotalTimeEdit->text(), "2:00:00");
    EXPECT_EQ(C().VTarEdits[2]->text(), "-7.25");
    EXPECT_TRUE(C().VTarEdits[3]->isHidden());
}

}  // namespace
}  // namespace quillon
