#include "ui/TableFeed.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quillon {
namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

class TableFeed : public testing::Test {
  protected:
    static constexpr int64_t kPeriod = 10;  // counts

    // The text handed out for PS1's reading, "none" when nothing was handed out and "-" when
    // the table has no readings' column.
    std::string Ps1Reading(bool running, double volts, int64_t now, bool halted = false,
                           bool measured = true) {
        Readings[0] = volts;
        const TMeasuredVolts readings = measured ? TMeasuredVolts(Readings) : std::nullopt;
        const std::optional<TTableTexts> texts =
            Feed.Request(Plan, running, halted, readings, now, kUs);
        if (!texts) {
            return "none";
        }
        return (*texts)[1].size() > 4 ? (*texts)[1][4].toStdString() : "-";
    }

    TTableFeed Feed{kPeriod};
    TTestPlan Plan;
    std::array<double, kChannelCount> Readings{};
};

TEST_F(TableFeed, OutsideARunOnlyAChangedPlanGivesNewTexts) {
    EXPECT_EQ(Ps1Reading(false, 5.0, 0), "-");
    EXPECT_EQ(Ps1Reading(false, 5.0, 0), "none");
    EXPECT_EQ(Ps1Reading(false, 4.2, 0), "none") << "readings are not shown";
    for (const auto& change : std::vector<std::function<void(TTestPlan&)>>{
             [](TTestPlan& p) { p.Plan[2].On = 3; },
             [](TTestPlan& p) { p.Plan[5].Off = 7; },
             [](TTestPlan& p) { p.RepeatCycleSecs = 600; },
             [](TTestPlan& p) { p.PSCount = 4; },
         }) {
        change(Plan);
        EXPECT_EQ(Ps1Reading(false, 4.2, 0), "-");
        EXPECT_EQ(Ps1Reading(false, 4.2, 0), "none");
    }
}

TEST_F(TableFeed, ARunsReadingsAreTakenOncePerPeriod) {
    const struct {
        double Volts;
        int64_t Now;
        const char* Handed;
    } steps[] = {
        {5.0, 100, "5.000"},  // the run's first request takes them at once
        {5.1, 105, "none"},  {5.2, 109, "none"},
        {5.3, 110, "5.300"}, {5.3, 125, "none"},  // taken again, but as they were
        {5.4, 126, "none"},  {5.5, 140, "5.500"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(Ps1Reading(true, step.Volts, step.Now), step.Handed) << step.Now;
    }
}

// The tick that halts a run shows its readings at once, beside the fault report that quotes
// them; so does going on again.
TEST_F(TableFeed, HaltingAndGoingOnTakeTheReadingsAtOnce) {
    const struct {
        double Volts;
        int64_t Now;
        bool Halted;
        const char* Handed;
    } steps[] = {
        {5.0, 100, false, "5.000"}, {4.62, 103, true, "4.620"}, {4.5, 104, true, "none"},
        {5.1, 106, false, "5.100"}, {5.2, 108, false, "none"},  {5.3, 116, false, "5.300"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(Ps1Reading(true, step.Volts, step.Now, step.Halted), step.Handed) << step.Now;
    }
}

// A failed scan measured nothing: the table shows no reading rather than the buffer's.
TEST_F(TableFeed, AFailedScanShowsNoReading) {
    EXPECT_EQ(Ps1Reading(true, 5.0, 100), "5.000");
    EXPECT_EQ(Ps1Reading(true, 0.0, 110, false, false), "");
    EXPECT_EQ(Ps1Reading(true, 5.1, 120), "5.100");
}

TEST_F(TableFeed, ARunsStartAndEndChangeTheTableAtOnce) {
    EXPECT_EQ(Ps1Reading(false, 5.0, 0), "-");
    EXPECT_EQ(Ps1Reading(true, 5.0, 100), "5.000");
    EXPECT_EQ(Ps1Reading(false, 5.0, 0), "-");
    // The next run follows within the period and shows its own readings from its first tick.
    EXPECT_EQ(Ps1Reading(true, 6.0, 102), "6.000");
}

}  // namespace
}  // namespace quillon
