/*
 * Runs tables of inputs through small helpers for rounding, searching, times and numbers as text.
 * The functions share no state, so rows can be added or moved freely; each loop names its input
 * when a row fails.
 */
#include "support/TheseUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <tuple>

namespace quillon {
namespace {

TEST(RoundAway, RoundsAwayFromZero) {
    // Any fraction moves the value to the next whole number further from zero, not to the nearest:
    // 2.1 gives 3, and -7 * 0.5 = -3.5 gives -4.
    const std::pair<double, int32_t> cases[] = {{2.0, 2},       {2.1, 3},      {2.5, 3},
                                                {-0.5, -1},     {-2.1, -3},    {0.0, 0},
                                                {-7 * 0.5, -4}, {-5 * 0.5, -3}};
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(RoundAway(x), expected) << x;
    }
}

TEST(LastCharPos, FindsLastOccurrenceWithinLimit) {
    // Positions count from 1 and 0 means not found. The colons of "1:2:3" are at 2 and 4; a limit
    // of 3 leaves only the first in reach, a limit of 1 neither.
    EXPECT_EQ(LastCharPos(':', "1:2:3", INT_MAX), 4);
    EXPECT_EQ(LastCharPos(':', "1:2:3", 3), 2);
    EXPECT_EQ(LastCharPos(':', "1:2:3", 1), 0);
    EXPECT_EQ(LastCharPos(':', "1:2:3", 0), 0);
    EXPECT_EQ(LastCharPos(':', "", INT_MAX), 0);
    EXPECT_EQ(LastCharPos('\r', "a\r\nb", INT_MAX), 2);
    EXPECT_EQ(LastCharPos(':', "abc", INT_MAX), 0);
}

TEST(SecsToStr, WorkedTable) {
    // The marked form differs from the shortest only below a minute, where it adds an s; the full
    // form has hours at any length. Hours don't roll over into days: 90000 / 3600 = 25.
    const std::tuple<int32_t, const char*, const char*, const char*> cases[] = {
        {0, "0", "0s", "0:00:00"},
        {5, "5", "5s", "0:00:05"},
        {59, "59", "59s", "0:00:59"},
        {60, "1:00", "1:00", "0:01:00"},
        {75, "1:15", "1:15", "0:01:15"},
        {900, "15:00", "15:00", "0:15:00"},
        {3599, "59:59", "59:59", "0:59:59"},
        {3600, "1:00:00", "1:00:00", "1:00:00"},
        {3675, "1:01:15", "1:01:15", "1:01:15"},
        {90000, "25:00:00", "25:00:00", "25:00:00"},
    };
    for (const auto& [secs, mode0, mode1, mode2] : cases) {
        EXPECT_EQ(SecsToStr(secs, sfShortest), mode0) << secs;
        EXPECT_EQ(SecsToStr(secs, sfMarked), mode1) << secs;
        EXPECT_EQ(SecsToStr(secs, sfFull), mode2) << secs;
    }
}

TEST(ParseHMS, WorkedTable) {
    struct Case {
        const char* text;
        uint8_t verdict;
        int32_t h, m, s;
    };
    // Parts fill from the right, so "1:30" is one minute thirty, and an empty part counts as 0.
    // Verdict 1 still delivers the numbers as written, as in "2:75" or a bare "90". Verdict 2
    // marks text that does not fit the form, such as "abc", a space at the end or a fourth part.
    const Case cases[] = {
        {"1:30", 0, 0, 1, 30},     {"0:15:00", 0, 0, 15, 0},  {"12:00:00", 0, 12, 0, 0},
        {"100:0:0", 0, 100, 0, 0}, {" 1:30", 0, 0, 1, 30},    {"90", 1, 0, 0, 90},
        {"2:75", 1, 0, 2, 75},     {"1:60:00", 1, 1, 60, 0},  {"", 1, 0, 0, 0},
        {":30", 1, 0, 0, 30},      {"5:", 1, 0, 5, 0},        {"1::5", 1, 1, 0, 5},
        {"-5", 1, 0, 0, -5},       {"-1:00:00", 1, -1, 0, 0}, {"1:2:3:4", 2, 0, 3, 4},
        {"abc", 2, 0, 0, 0},       {"1:30 ", 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from 99 shows that all three results are written, even when the text is
        // refused.
        int32_t h = 99, m = 99, s = 99;
        EXPECT_EQ(ParseHMS(c.text, h, m, s), c.verdict) << '"' << c.text << '"';
        EXPECT_EQ(std::tie(h, m, s), std::tie(c.h, c.m, c.s)) << '"' << c.text << '"';
    }
}

TEST(ParseHMS, VerdictNeverFallsBackToZero) {
    int32_t h, m, s;
    EXPECT_EQ(ParseHMS("1:75:00", h, m, s), 1);  // minutes flag it, valid hours do not clear it
    EXPECT_EQ(m, 75);
}

TEST(FloatToDecStr, WorkedValues) {
    // A true tie goes to the even digit: 0.125 and 0.375 are exact in binary and give 0.12 and
    // 0.38. 0.05 is held as slightly more than that, so one decimal gives 0.1. A small negative
    // value keeps its sign as "-0", but negative zero does not.
    const std::tuple<int32_t, double, const char*> cases[] = {
        {2, 5.0, "5"},        {2, 0.1, "0.1"},           {2, 12.5, "12.5"}, {2, 0.04, "0.04"},
        {2, -3.456, "-3.46"}, {2, 1234.5678, "1234.57"}, {2, 2.999, "3"},   {2, 0.125, "0.12"},
        {2, 0.375, "0.38"},   {2, -30, "-30"},           {2, 0.001, "0"},   {2, -0.001, "-0"},
        {2, -0.0, "0"},       {0, 10.0, "10"},           {1, 0.05, "0.1"},  {2, 11.98, "11.98"},
        {3, 0.0005, "0.001"}, {2, 3.3, "3.3"},           {2, 0.0, "0"},
    };
    for (const auto& [decimals, x, expected] : cases) {
        EXPECT_EQ(FloatToDecStr(decimals, x), expected) << x << " with " << decimals;
    }
}

// Any double has a text: what is not a number is named, and digits past 2^63 give way to
// the short E form.
TEST(FloatToDecStr, NonFiniteAndHugeValues) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The decimals asked for count towards the limit, so small values can pass it too: 1e-300 with
    // 400 decimals would need 1e100 units. Negative decimals act as 0, and 12.5 then goes to the
    // even 12.
    const std::tuple<int32_t, double, const char*> cases[] = {
        {2, std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {2, -std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {2, kInf, "INF"},
        {2, -kInf, "-INF"},
        {2, 1e300, "1E300"},
        {2, -1.5e20, "-1.5E20"},
        {2, std::numeric_limits<double>::max(), "1.7976931348623157E308"},
        {2, 9e16, "90000000000000000"},        // below 2^63 hundredths: all the digits
        {2, 2147483647.125, "2147483647.12"},  // past the 32-bit range
        {0, 9.3e18, "9.3E18"},
        {2, 4.9e-324, "0"},
        {400, 1e-300, "1E-300"},
        {INT32_MAX, 0.5, "5E-1"},
        {INT32_MAX, 0.0, "0"},
        {-5, 12.5, "12"},
    };
    for (const auto& [decimals, x, expected] : cases) {
        EXPECT_EQ(FloatToDecStr(decimals, x), expected) << x << " with " << decimals;
    }
}

TEST(StrictStrToInt, AcceptsOnlyWholeNumbers) {
    // Spaces may come before the number but not after it, and a tab is refused even in front. Both
    // $ and 0x introduce hexadecimal: $1F is 16 + 15 = 31. One past INT_MAX fails instead of
    // wrapping round.
    const std::tuple<const char*, bool, int32_t> cases[] = {
        {"12", true, 12},
        {"  -7", true, -7},
        {"+3", true, 3},
        {"$1F", true, 31},
        {"0x10", true, 16},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"12 ", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"1.5", false, 0},
        {"x", false, 0},
        {"\t5", false, 0},
    };
    for (const auto& [text, ok, expected] : cases) {
        int32_t value = 0;
        EXPECT_EQ(StrictStrToInt(text, value), ok) << '"' << text << '"';
        // What a refused text leaves in value is not laid down here, so callers should go by the
        // result alone.
        if (ok) {
            EXPECT_EQ(value, expected) << '"' << text << '"';
        }
    }
}

}  // namespace
}  // namespace quillon
