/*
 * Checks the strings of the timing table without drawing anything. TimingTableTexts turns a plan
 * into a header and one row per relay in use: the time before closing, the time closed and the
 * rest of the cycle, with the channel's reading added during a run. ReadingText, tested
 * separately, formats a voltage by the locale passed in.
 */
#include "ui/TimingTableTexts.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace quillon {
namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

using TRows = std::vector<std::vector<std::string>>;

// The texts as plain strings, for readable comparisons and failure messages.
TRows Plain(const TTableTexts& texts) {
    TRows rows;
    for (const std::vector<QString>& row : texts) {
        std::vector<std::string>& plain = rows.emplace_back();
        for (const QString& text : row) {
            plain.push_back(text.toStdString());
        }
    }
    return rows;
}

std::array<double, kChannelCount> Readings(std::initializer_list<double> first) {
    // Channels not listed read 0. The list must not be longer than kChannelCount, because
    // std::copy does not check the room in the array.
    std::array<double, kChannelCount> readings{};
    std::copy(first.begin(), first.end(), readings.begin());
    return readings;
}

TEST(TimingTableTexts, DefaultPlanOutsideARun) {
    // The last column is the cycle less the time the relay opens: PS2 closes at 1 s for 14 s,
    // opens at 15 s, and 900 - 15 = 885 s is 14:45. Spans under a minute are written with an s.
    const TRows expected = {
        {"Relay", "Open Before", "Closed", "Open After"},
        {"PS1", "0s", "16s", "14:44"},
        {"PS2", "1s", "14s", "14:45"},
        {"PS3", "2s", "12s", "14:46"},
        {"PS4", "3s", "10s", "14:47"},
        {"PS5", "4s", "8s", "14:48"},
        {"PS6", "5s", "6s", "14:49"},
    };
    const auto readings = Readings({5.0, 5.0, 5.0, 5.0, 5.0, 5.0});
    EXPECT_EQ(Plain(TimingTableTexts(TTestPlan{}, false, readings, kUs)), expected);
}

TEST(TimingTableTexts, ARunAddsTheReadingOfEachRelaysChannel) {
    TTestPlan plan;
    plan.PSCount = 3;
    plan.RepeatCycleSecs = 4000;
    // Closes at 75 s (1:15) and opens at 3675 s, so it is closed for 3600 s (1:00:00) and open for
    // the remaining 4000 - 3675 = 325 s (5:25).
    plan.Plan[1] = {75, 3675, "Heater", 0, 12.0, 0.5};
    // The fourth reading has no relay in this plan and must not show up.
    const auto readings = Readings({4.9996, 12.0626, -0.004, 7.0});
    const TRows expected = {
        {"Relay", "Open Before", "Closed", "Open After", "V"},
        {"PS1", "0s", "16s", "1:06:24", "5.000"},
        {"Heater", "1:15", "1:00:00", "5:25", "12.063"},
        {"PS3", "2s", "12s", "1:06:26", "-0.004"},
    };
    EXPECT_EQ(Plain(TimingTableTexts(plan, true, readings, kUs)), expected);
}

TEST(TimingTableTexts, FewerRelaysFewerRows) {
    for (int32_t count : {1, 3, 8}) {
        TTestPlan plan;
        plan.PSMAX = 8;
        plan.PSCount = count;
        const TTableTexts texts = TimingTableTexts(plan, true, {}, kUs);
        ASSERT_EQ(texts.size(), static_cast<size_t>(count) + 1) << count;
        EXPECT_EQ(texts.back()[0], QString::fromStdString("PS" + std::to_string(count)));
    }
}

// Only a hand-edited settings file holds such times; the spans are shown at the 32-bit limits.
TEST(TimingTableTexts, SpansBeyondTheIntegerRangeAreHeldAtItsLimits) {
    TTestPlan plan;
    plan.PSCount = 1;
    plan.RepeatCycleSecs = INT32_MAX;
    plan.Plan[0].On = INT32_MIN;
    // Closed is still 1 s, but the rest of the cycle would be 4294967294 s and is held at
    // 2147483647, which is 596523:14:07. In the negative span each part keeps its own sign, as C++
    // division and remainder give it.
    plan.Plan[0].Off = INT32_MIN + 1;
    const TRows expected = {{"Relay", "Open Before", "Closed", "Open After"},
                            {"PS1", "-596523:-14:-8", "1s", "596523:14:07"}};
    EXPECT_EQ(Plain(TimingTableTexts(plan, false, {}, kUs)), expected);
}

TEST(ReadingText, ThreeDecimalsWithTheLocalesSeparator) {
    struct TCase {
        double Volts;
        const char* Us;
        const char* German;
    };
    // 4.9996 and 4.9994 lie on either side of the rounding point at 4.9995, so cutting off digits
    // instead of rounding would fail.
    const TCase cases[] = {
        {5.0, "5.000", "5,000"},          {4.9996, "5.000", "5,000"},
        {4.9994, "4.999", "4,999"},       {12.3456, "12.346", "12,346"},
        {-0.004, "-0.004", "-0,004"},     {-0.0001, "-0.000", "-0,000"},  // as "%.3f" writes it
        {1234.5, "1234.500", "1234,500"},                                 // no thousands separator
        {0.0, "0.000", "0,000"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ReadingText(c.Volts, kUs).toStdString(), c.Us) << c.Volts;
        EXPECT_EQ(ReadingText(c.Volts, kGerman).toStdString(), c.German) << c.Volts;
    }
}

TEST(ReadingText, TheProgramsDefaultLocaleDoesNotCount) {
    QLocale::setDefault(kGerman);
    const QString text = ReadingText(5.25, kUs);
    // The default locale is shared by the whole process, so it is put back at once; otherwise
    // later tests would run with the German one.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(text, "5.250");
}

}  // namespace
}  // namespace quillon
