/*
 * Checks the functions behind a set of entry fields, which turn typed text into a value and a
 * verdict. Accepted means the text can stand, adjusted means the value counts but the text is out
 * of form or the value was moved into range, and rejected means there is no usable value. The
 * whole-number and time fields pull a value into range, while voltages outside their range are
 * rejected. The normal texts close the circle: what a field is rewritten to must be accepted when
 * read again. The tests share helpers but no state.
 */
#include "ui/EntryFields.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace quillon {
namespace {

// An accepted field keeps the system's window colours. The others are fixed values with red in the
// lowest byte: black on yellow for adjusted, white on dark red for rejected.
TEST(EditColors, BackgroundAndTextOfEachVerdict) {
    const TFieldColors accepted = FieldColors(vdAccepted);
    const TFieldColors adjusted = FieldColors(vdAdjusted);
    const TFieldColors rejected = FieldColors(vdRejected);
    EXPECT_EQ(accepted.Background, clWindow);
    EXPECT_EQ(accepted.Text, clWindowText);
    EXPECT_EQ(adjusted.Background, 0x0000FFFFu);
    EXPECT_EQ(adjusted.Text, 0x00000000u);
    EXPECT_EQ(rejected.Background, 0x00000080u);
    EXPECT_EQ(rejected.Text, 0x00FFFFFFu);
}

struct TIntCase {
    const char* Text;
    TVerdict Verdict;
    int32_t Value;  // looked at unless rejected
};

// After a rejection the value is not compared, so the 0 in those rows is only a filler and callers
// get no promise about it.
void ExpectJudged(const TJudged<int32_t>& judged, const TIntCase& c) {
    EXPECT_EQ(judged.Verdict, c.Verdict) << '"' << c.Text << '"';
    if (c.Verdict != vdRejected) {
        EXPECT_EQ(judged.Value, c.Value) << '"' << c.Text << '"';
    }
}

// One trailing s is dropped, then up to three parts are read from the right as seconds, minutes
// and hours. An empty part counts as 0, so "1:30:" is 1 h 30 min = 5400.
TEST(ReadTimeText, TrailingSecondsMarkAndTotals) {
    // The sign belongs to the hours alone, and minutes and seconds are added to them: -596524 *
    // 3600 + 45 * 60 + 52 is exactly INT_MIN, and one second less is rejected. In the last row the
    // hours fit 32 bits but their product with 3600 does not.
    const TIntCase cases[] = {
        {"0:15:00", vdAccepted, 900},
        {"1:30", vdAccepted, 90},
        {"45s", vdAccepted, 45},
        {"90", vdAdjusted, 90},
        {"90s", vdAdjusted, 90},
        {"1:30:", vdAdjusted, 5400},
        {"", vdAdjusted, 0},
        {"s", vdAdjusted, 0},  // the mark alone leaves an empty text
        {"-1:00:00", vdAdjusted, -3600},
        {"45S", vdRejected, 0},  // only a lower-case s is the mark
        {"45ss", vdRejected, 0},
        {"1:2:3:4", vdRejected, 0},
        {"596523:14:07", vdAccepted, INT_MAX},
        {"596523:14:08", vdRejected, 0},  // past the 32-bit range
        {"-596524:45:52", vdAdjusted, INT_MIN},
        {"-596524:45:51", vdRejected, 0},
        {"2147483647:00:00", vdRejected, 0},
    };
    for (const TIntCase& c : cases) {
        ExpectJudged(ReadTimeText(c.Text), c);
    }
}

// With the latest opening at 16 the shortest cycle is 17, and smaller values are raised to it.
// "90" keeps its value and is adjusted only for its form; an empty text reads as 0 and so becomes
// 17.
TEST(JudgeCycle, StaysAboveTheLatestOpening) {
    const TIntCase cases[] = {
        {"90", vdAdjusted, 90},      {"0:00:45", vdAccepted, 45}, {"10", vdAdjusted, 17},
        {"0:00:16", vdAdjusted, 17}, {"0:00:17", vdAccepted, 17}, {"", vdAdjusted, 17},
        {"-5", vdAdjusted, 17},      {"x", vdRejected, 0},
    };
    for (const TIntCase& c : cases) {
        ExpectJudged(JudgeCycle(c.Text, 16), c);
    }
    // One more than INT_MAX does not fit, so the lower limit itself has to stop at INT_MAX, and 5
    // is raised to that.
    EXPECT_EQ(JudgeCycle("5", INT_MAX).Value, INT_MAX) << "a damaged plan cannot overflow it";
}

// A total equal to the cycle is allowed, while a cycle must be longer than the latest opening.
// "0:14:59" is 899 s and is raised to 900.
TEST(JudgeOverall, NeverBelowTheCycle) {
    const TIntCase cases[] = {
        {"0:15:00", vdAccepted, 900}, {"0:14:59", vdAdjusted, 900},   {"2:00:00", vdAccepted, 7200},
        {"", vdAdjusted, 900},        {"1:00:00s", vdAccepted, 3600}, {"1:00:0a", vdRejected, 0},
    };
    for (const TIntCase& c : cases) {
        ExpectJudged(JudgeOverall(c.Text, 900), c);
    }
}

// An empty text is rejected here, though the time fields read it as 0. A leading blank is accepted
// as it stands, but a trailing one makes the text unreadable.
TEST(JudgeLogDivisor, OneToAHundred) {
    const TIntCase cases[] = {
        {"1", vdAccepted, 1},     {"100", vdAccepted, 100}, {"0", vdAdjusted, 1},
        {"150", vdAdjusted, 100}, {"-3", vdAdjusted, 1},    {" 7", vdAccepted, 7},
        {"abc", vdRejected, 0},   {"", vdRejected, 0},      {"7 ", vdRejected, 0},
    };
    for (const TIntCase& c : cases) {
        ExpectJudged(JudgeLogDivisor(c.Text), c);
    }
}

// The form counts as well as the value: "+2", " 2" and "$3" give counts within 1..6 and are still
// adjusted. "07" reads as 7 and is lowered to 6.
TEST(JudgeRelayCount, WithinTheRelaysOfferedAndInPlainDecimal) {
    const TIntCase cases[] = {
        {"3", vdAccepted, 3},  {"6", vdAccepted, 6},  {"9", vdAdjusted, 6},  {"0", vdAdjusted, 1},
        {"07", vdAdjusted, 6}, {"+2", vdAdjusted, 2}, {" 2", vdAdjusted, 2}, {"$3", vdAdjusted, 3},
        {"", vdRejected, 0},   {"x", vdRejected, 0},
    };
    for (const TIntCase& c : cases) {
        ExpectJudged(JudgeRelayCount(c.Text, 6), c);
    }
}

// Counts run from 1 to the number offered and never reach 0, so the step after 6 is 1 and the step
// before 1 is 6. With a single relay both directions stay at 1.
TEST(RelayButtons, StepFromTheCountAndWrapRound) {
    EXPECT_EQ(NextRelayCount(3, 6), 4);
    EXPECT_EQ(NextRelayCount(6, 6), 1);
    EXPECT_EQ(PreviousRelayCount(3, 6), 2);
    EXPECT_EQ(PreviousRelayCount(1, 6), 6);
    EXPECT_EQ(NextRelayCount(1, 1), 1);
    EXPECT_EQ(PreviousRelayCount(1, 1), 1);
}

// Blanks around the number are allowed and either side of the point may be empty, but not both. An
// exponent needs at least one digit.
TEST(StrictStrToFloat, DecimalTextsOnly) {
    const std::tuple<const char*, bool, double> cases[] = {
        {"5", true, 5.0},         {"5.12", true, 5.12},
        {"-3.5", true, -3.5},     {"+0.25", true, 0.25},
        {"  12.5  ", true, 12.5}, {"5.", true, 5.0},
        {".5", true, 0.5},        {"1e1", true, 10.0},
        {"2.5E-1", true, 0.25},   {"1e+2", true, 100.0},
        {"", false, 0},           {" ", false, 0},
        {".", false, 0},          {"-", false, 0},
        {"5,12", false, 0},  // the point is "." in every locale
        {"1e", false, 0},         {"1e+", false, 0},
        {"e5", false, 0},         {"5 5", false, 0},
        {"0x10", false, 0},       {"inf", false, 0},
        {"nan", false, 0},        {"1e999", false, 0},  // past a double's range
        {"--5", false, 0},        {"5V", false, 0},
    };
    for (const auto& [text, ok, expected] : cases) {
        // A value that no row expects: finding it again after a failure proves that the caller's
        // variable was left untouched.
        double value = -99;
        EXPECT_EQ(StrictStrToFloat(text, value), ok) << '"' << text << '"';
        // The comparison is exact, so "5.12" must be read as the very double that the literal 5.12
        // stands for.
        EXPECT_EQ(value, ok ? expected : -99) << '"' << text << '"';
    }
}

// The tag is kind * 256 + relay, with relays counted from 0: 261 = 256 + 5 is the tolerance of
// relay 5. The second argument is the number of relays offered, so 262, relay 6, fails with six
// and 263, relay 7, passes with eight.
TEST(VoltageFieldOf, KindAndRelayFromTheTag) {
    const auto target3 = VoltageFieldOf(3, 6);
    // ASSERT ends the test here, as an empty result must not be dereferenced in the lines that
    // follow.
    ASSERT_TRUE(target3);
    EXPECT_EQ(target3->Kind, vkTarget);
    EXPECT_EQ(target3->Relay, 3);
    const auto tolerance5 = VoltageFieldOf(261, 6);
    ASSERT_TRUE(tolerance5);
    EXPECT_EQ(tolerance5->Kind, vkTolerance);
    EXPECT_EQ(tolerance5->Relay, 5);
    EXPECT_FALSE(VoltageFieldOf(6, 6)) << "relay not offered";
    EXPECT_FALSE(VoltageFieldOf(262, 6));
    EXPECT_FALSE(VoltageFieldOf(512, 8)) << "a third kind is no voltage field";
    EXPECT_FALSE(VoltageFieldOf(-1, 8));
    EXPECT_TRUE(VoltageFieldOf(263, 8));
}

// Targets run from -30 to 30 and tolerances from 0.01 to 30, ends included. A number in range
// whose text is not the normal form, such as "5.0" or "1e1", is adjusted but keeps its value.
TEST(JudgeVoltage, RangesAndNormalForm) {
    struct Case {
        const char* Text;
        TVoltKind Kind;
        TVerdict Verdict;
        double Value;
    };
    const Case cases[] = {
        {"5", vkTarget, vdAccepted, 5.0},       {"5.12", vkTarget, vdAccepted, 5.12},
        {"5.123", vkTarget, vdAdjusted, 5.123},  // kept unrounded until the field is left
        {"5.0", vkTarget, vdAdjusted, 5.0},     {" 5", vkTarget, vdAdjusted, 5.0},
        {"-30", vkTarget, vdAccepted, -30.0},   {"30", vkTarget, vdAccepted, 30.0},
        {"30.001", vkTarget, vdRejected, 0},    {"-30.001", vkTarget, vdRejected, 0},
        {"0", vkTarget, vdAccepted, 0.0},       {"-0", vkTarget, vdAdjusted, 0.0},
        {"0", vkTolerance, vdRejected, 0},      {"0.01", vkTolerance, vdAccepted, 0.01},
        {"0.0099", vkTolerance, vdRejected, 0}, {"30", vkTolerance, vdAccepted, 30.0},
        {"31", vkTolerance, vdRejected, 0},     {"-0.5", vkTolerance, vdRejected, 0},
        {"1e1", vkTolerance, vdAdjusted, 10.0}, {"abc", vkTarget, vdRejected, 0},
        {"", vkTolerance, vdRejected, 0},
    };
    for (const Case& c : cases) {
        const TJudged<double> judged = JudgeVoltage(c.Text, c.Kind);
        EXPECT_EQ(judged.Verdict, c.Verdict) << '"' << c.Text << '"' << int{c.Kind};
        if (c.Verdict != vdRejected) {
            // -0.0 and 0.0 compare equal, so the row for "-0" says nothing about the sign of the
            // zero returned.
            EXPECT_EQ(judged.Value, c.Value) << '"' << c.Text << '"';
        }
    }
}

TEST(NormalTexts, AreTheFormsTheFieldsAreRewrittenTo) {
    EXPECT_EQ(NormalTimeText(90), "0:01:30");
    EXPECT_EQ(NormalTimeText(5400), "1:30:00");
    EXPECT_EQ(NormalVoltageText(5.123), "5.12");
    EXPECT_EQ(NormalVoltageText(0.01), "0.01");
    // What a field is rewritten to reads back as accepted.
    for (const double v : {5.123, -12.345, 0.015, 29.999}) {
        EXPECT_EQ(JudgeVoltage(NormalVoltageText(v), vkTarget).Verdict, vdAccepted) << v;
    }
    // 360000 s is 100 hours, so the hours must be able to take a third digit and still read back.
    for (const int32_t secs : {17, 90, 5400, 360000}) {
        EXPECT_EQ(ReadTimeText(NormalTimeText(secs)).Verdict, vdAccepted) << secs;
        EXPECT_EQ(ReadTimeText(NormalTimeText(secs)).Value, secs);
    }
}

// The limit counts characters of UTF-8 text, not bytes, so a cut must never fall inside a
// character.
TEST(LimitedText, KeepsTheFirstFifteenCharacters) {
    EXPECT_EQ(LimitedText("ACME Power Ltd."), "ACME Power Ltd.");
    EXPECT_EQ(LimitedText("ACME Power Ltd.X"), "ACME Power Ltd.");
    EXPECT_EQ(LimitedText(""), "");
    // Fifteen two-byte characters stay whole; the sixteenth goes.
    std::string umlauts;
    // Sixteen characters of two bytes make 32 bytes; the first fifteen take up 30.
    for (int i = 0; i < 16; ++i) {
        umlauts += "\xC3\xBC";
    }
    EXPECT_EQ(LimitedText(umlauts), umlauts.substr(0, 30));
    // The literal is split because a hex escape takes in every hex digit after it, and the f that
    // follows would become part of \xBC. The text has 17 characters, so the last two digits go.
    EXPECT_EQ(LimitedText("Pr\xC3\xBC"
                          "fstand 1234567"),
              "Pr\xC3\xBC"
              "fstand 12345");
}

// 1 and 100 are also the ends of the range that JudgeLogDivisor allows.
TEST(LogCycleCaption, SingularOnlyForOne) {
    EXPECT_EQ(LogCycleCaption(1), "Cycle");
    EXPECT_EQ(LogCycleCaption(2), "Cycles");
    EXPECT_EQ(LogCycleCaption(100), "Cycles");
}

}  // namespace
}  // namespace quillon
