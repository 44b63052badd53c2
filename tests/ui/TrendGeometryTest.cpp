/*
 * Pins down the arithmetic that turns run times and volts into columns, rows, grid steps and label
 * texts, without drawing anything. Most checks are tables of inputs with results worked out by
 * hand, and each failure names its case. The tests share no state and can run in any order. Times
 * are in seconds from the run's start, and rows count downwards, so a higher voltage has a smaller
 * row.
 */
#include "ui/TrendGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillon {

// gtest finds PrintTo by argument-dependent lookup, so both overloads stand outside the unnamed
// namespace; inside it they would be passed over and a failure would not show these fields.
void PrintTo(const TTrendView& View, std::ostream* Out) {
    *Out << "{" << View.FromSecs << ", " << View.SpanSecs << "}";
}

void PrintTo(const TFlagPlace& Place, std::ostream* Out) {
    *Out << "{" << Place.Left << ", row " << Place.Row << "}";
}

namespace {

TEST(TrendGeometryTest, ViewsFollowZoomAndPanWithinTheRun) {
    struct TCase {
        const char* What;
        TTrendView Got;
        TTrendView Expected;
    };
    const TTrendView Late{6000, 1200};
    // Zooming keeps the time at the given fraction of the view in place, then the limits apply.
    // Halving {0, 7200} about 0.5 holds 3600 s and starts at 3600 - 0.5 * 3600 = 1800. Doubling
    // Late about its left edge would end at 8400, so the view moves back to start at 4800.
    const TCase Cases[] = {
        {"a young run, a minute wide", WholeRunView(30), {0, 60}},
        {"the whole run", WholeRunView(7200), {0, 7200}},
        {"follow a young run whole", FollowView(100), {0, 100}},
        {"follow a run younger than a minute", FollowView(20), {0, 60}},
        {"follow the latest minutes", FollowView(1000), {700, 300}},
        {"in about the middle", ZoomedView({0, 7200}, 0.5, 0.5, 7200), {1800, 3600}},
        {"in about the left edge", ZoomedView({0, 7200}, 0, 0.5, 7200), {0, 3600}},
        {"never below a second", ZoomedView({100, 2}, 0.5, 0.1, 7200), {100.5, 1}},
        {"out about the right edge", ZoomedView(Late, 1, 2, 7200), {4800, 2400}},
        {"out, kept within the end", ZoomedView(Late, 0, 2, 7200), {4800, 2400}},
        {"never beyond the whole run", ZoomedView(Late, 0.5, 100, 7200), {0, 7200}},
        {"panned later", PannedView({1000, 600}, 500, 7200), {1500, 600}},
        {"panned to the start", PannedView({1000, 600}, -2000, 7200), {0, 600}},
        {"panned to the end", PannedView({1000, 600}, 10000, 7200), {6600, 600}},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(Case.Got, Case.Expected) << Case.What;
    }
}

TEST(TrendGeometryTest, TimeGridStepsAndRunTimeTexts) {
    // The step is the first on a fixed ladder that keeps lines at least 90 pixels apart: 300 s
    // over 1920 pixels wants 14.06 s and gets 15.
    EXPECT_EQ(TimeGridStep(0.01, 90), 1);
    EXPECT_EQ(TimeGridStep(0.0005, 90), 0.05);
    EXPECT_EQ(TimeGridStep(300.0 / 1920, 90), 15);
    EXPECT_EQ(TimeGridStep(360000.0 / 1920, 90), 21600);
    EXPECT_EQ(TimeGridStep(1e6, 90), 864000) << "the coarsest step beyond its reach";

    struct TCase {
        double Secs;
        double Step;
        const char* Text;
    };
    // The step sets the decimals, three at the most. Rounding comes before the split into minutes
    // and seconds, so 59.96 by 0.1 carries over to 0:01:00.0 and never reads 0:00:60.0.
    const TCase Cases[] = {
        {3723.4, 1, "1:02:03"},      {360000, 3600, "100:00:00"},   {59.96, 0.1, "0:01:00.0"},
        {0.123, 0.01, "0:00:00.12"}, {1.25, 0.0005, "0:00:01.250"}, {30, 0.09, "0:00:30.00"},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(RunTimeText(Case.Secs, Case.Step), Case.Text) << Case.Secs << " by " << Case.Step;
    }
}

TEST(TrendGeometryTest, LaneRangesAndRows) {
    TTrendSummary Readings;
    Readings.Add(11.5);
    Readings.Add(12.4);
    TTrendSummary InBand;
    InBand.Add(4.95);
    InBand.Add(5.08);
    TTrendSummary Halt = InBand;
    Halt.Add(4.7);  // at the range's edge
    TTrendSummary Dropout = InBand;
    Dropout.Add(0.5);
    struct TCase {
        const char* What;
        std::vector<TTrendBand> Bands;
        TTrendSummary InView;
        double Low;
        double High;
    };
    // Each band is widened by its own width on both sides: 4.9 to 5.1 gives 4.7 to 5.3, and 5.8 to
    // 6.2 reaches up to 6.6. A reading at or past that edge pushes it a twelfth of the new span
    // further: 0.5 to 5.3 is 4.8 V, so the low end is 0.5 - 0.4 = 0.1. Without a tolerance, a
    // tenth of the spread is added at each end, and a single value gets 0.05 V each way so that
    // the range is never empty.
    const TCase Cases[] = {
        {"the band the middle third", {{0, 5, 0.1}}, InBand, 4.7, 5.3},
        {"a reading at the edge, room below it", {{0, 5, 0.1}}, Halt, 4.65, 5.3},
        {"a reading far below", {{0, 5, 0.1}}, Dropout, 0.1, 5.3},
        {"two bands", {{0, 5, 0.1}, {60, 6, 0.2}}, {}, 4.7, 6.6},
        {"no tolerance: the readings", {{0, 12, std::nullopt}}, Readings, 11.41, 12.49},
        {"no tolerance: the target",
         {{0, 12, std::nullopt}, {60, 12.5, std::nullopt}},
         {},
         11.95,
         12.55},
        {"a tolerance of 0", {{0, 5, 0.0}}, {}, 4.95, 5.05},
        {"nothing at all", {}, {}, -0.05, 0.05},
    };
    for (const TCase& Case : Cases) {
        const TLaneRange Range = LaneRange(Case.Bands, Case.InView);
        EXPECT_NEAR(Range.Low, Case.Low, 1e-9) << Case.What;
        EXPECT_NEAR(Range.High, Case.High, 1e-9) << Case.What;
    }

    // A reading far outside its band is drawn at its value, clear of the lane's edges.
    struct TExcursion {
        const char* What;
        double Reading;
    };
    const TExcursion Excursions[] = {{"a dropout to 0 V", 0}, {"a supply stuck at 12 V", 12}};
    for (const TExcursion& Case : Excursions) {
        TTrendSummary Readings = InBand;
        Readings.Add(Case.Reading);
        const TLaneRange Range = LaneRange({{0, 5, 0.1}}, Readings);
        const TLaneBox Lane = LaneBox(12, 100, 1, 0);
        const TLaneRows Rows(Range, Lane);
        // The lane's last row is Top + Height - 1, so both bounds leave three rows free at their
        // edge.
        EXPECT_GE(Rows.Y(Case.Reading), Lane.Top + 3) << Case.What;
        EXPECT_LE(Rows.Y(Case.Reading), Lane.Top + Lane.Height - 4) << Case.What;
        EXPECT_LT(Rows.Y(5.1), Rows.Y(4.9)) << Case.What << ": the band keeps its rows";
    }

    // Lane 1 of 3 starts a third of the way down, at 12 + 301 / 3 = 112 in whole rows. The next
    // starts at 212, and one row between them stays free, so the height is 99 and the last row
    // 210.
    const TLaneBox Box = LaneBox(12, 301, 3, 1);
    EXPECT_EQ(Box.Top, 112);
    EXPECT_EQ(Box.Height, 99) << "its last row parts it from the next";
    const TLaneRange Range{4.7, 5.3};
    EXPECT_EQ(ValueY(5.3, Range, Box), 112);
    EXPECT_EQ(ValueY(4.7, Range, Box), 210);
    EXPECT_EQ(ValueY(5.0, Range, Box), 161);
    EXPECT_EQ(ValueY(9.0, Range, Box), 112) << "beyond the range: at the edge";
    EXPECT_EQ(ValueY(0.0, Range, Box), 210);
}

TEST(TrendGeometryTest, VoltGridStepsTicksAndTexts) {
    struct TStep {
        double VoltsPerPixel;
        double Step;
    };
    // The wanted step is volts per pixel times 20 pixels, raised to the next 1, 2 or 5 times a
    // power of ten: 0.03 * 20 = 0.6 becomes 1.
    const TStep Steps[] = {
        {0.6 / 183, 0.1},  // a 5 V +- 0.1 V lane: 0.066 V wanted
        {0.005, 0.1},      // exactly a step: not the next one up
        {0.0051, 0.2},    {0.03, 1},         {0.2, 5},
        {12.0 / 40, 10},  {0.00001, 0.0002}, {0, 1},  // no span: a step all the same
    };
    for (const TStep& Case : Steps) {
        EXPECT_DOUBLE_EQ(VoltTickStep(Case.VoltsPerPixel, 20), Case.Step) << Case.VoltsPerPixel;
    }

    struct TTicks {
        TLaneRange Range;
        double Step;
        std::vector<double> Ticks;
    };
    // Ticks are whole multiples of the step, not counted from the range's low end. A multiple
    // right on either end belongs to them, despite rounding in values such as 5.3 / 0.1.
    const TTicks Ticks[] = {
        {{4.7, 5.3}, 0.1, {4.7, 4.8, 4.9, 5.0, 5.1, 5.2, 5.3}},
        {{-0.45, 12.6}, 5, {0, 5, 10}},
        {{-1.3, -0.2}, 0.5, {-1.0, -0.5}},
        {{4.71, 4.79}, 0.1, {}},
    };
    for (const TTicks& Case : Ticks) {
        const std::vector<double> Got = VoltTicks(Case.Range, Case.Step);
        // Stops here on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(Got.size(), Case.Ticks.size()) << Case.Range.Low << " to " << Case.Range.High;
        for (size_t k = 0; k < Got.size(); ++k) {
            EXPECT_NEAR(Got[k], Case.Ticks[k], 1e-12) << k;
        }
    }

    struct TText {
        double V;
        double Step;
        const char* Text;
    };
    // The step, not the value, sets the decimals, and a tiny negative left by rounding must not
    // read "-0.0 V".
    const TText Texts[] = {
        {5, 0.1, "5.0 V"},      {4.95, 0.05, "4.95 V"}, {10, 5, "10 V"},
        {-1e-17, 0.2, "0.0 V"}, {0.3, 0.1, "0.3 V"},    {0.0004, 0.0002, "0.0004 V"},
    };
    for (const TText& Case : Texts) {
        EXPECT_EQ(VoltTickText(Case.V, Case.Step), Case.Text) << Case.V;
    }
}

TEST(TrendGeometryTest, TimeLabelsAndFlagsKeepInsideAndClearOfEachOther) {
    // Labels 50 px wide by lines 90 px apart in a picture 600 wide.
    const std::vector<std::optional<int32_t>> Lefts =
        TimeLabelLefts({0, 90, 180, 590}, {50, 50, 50, 50}, 600);
    EXPECT_EQ(Lefts, (std::vector<std::optional<int32_t>>{3, 93, 183, 547}))
        << "the last pulled in from the right edge";
    EXPECT_EQ(TimeLabelLefts({500, 598}, {50, 50}, 600),
              (std::vector<std::optional<int32_t>>{503, std::nullopt}))
        << "one pulled onto the label before it is left out";
    EXPECT_EQ(TimeLabelLefts({0}, {700}, 600), (std::vector<std::optional<int32_t>>{0}))
        << "never left of the picture";

    struct TCase {
        const char* What;
        std::vector<TFlagWant> Flags;
        std::vector<TFlagPlace> Places;
    };
    // A flag starts at its line and needs a free column after it: one at 100, 30 wide, lets the
    // next into its row from 131 on. At the right edge it ends on its line instead, 590 - 30 + 1 =
    // 561. Each takes the topmost free row of the three, and row -1 means none was left.
    const TCase Cases[] = {
        {"apart: one row", {{10, 30}, {100, 30}}, {{10, 0}, {100, 0}}},
        {"a halt and a resume at once", {{100, 30}, {100, 40}}, {{100, 0}, {100, 1}}},
        {"meeting by a pixel", {{100, 30}, {130, 30}}, {{100, 0}, {130, 1}}},
        {"a pixel between them", {{100, 30}, {131, 30}}, {{100, 0}, {131, 0}}},
        {"back up once clear", {{100, 30}, {110, 30}, {140, 30}}, {{100, 0}, {110, 1}, {140, 0}}},
        {"at the right edge: left of its line", {{590, 30}, {599, 25}}, {{561, 0}, {575, 1}}},
        {"no room left", {{5, 20}, {5, 20}, {5, 20}, {5, 20}}, {{5, 0}, {5, 1}, {5, 2}, {5, -1}}},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(PlaceFlags(Case.Flags, 600, 3), Case.Places) << Case.What;
    }
}

TEST(TrendGeometryTest, MarksUnderThePointerAndTheirTexts) {
    const std::vector<TTrendMark> Marks = {
        {10, tmHalt, "PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V"},
        {10.5, tmPause, ""},
        {50, tmDeviceError, "Error 5 reading from A/D (will retry)."},
    };
    const TTrendView View{0, 100};
    // Ten columns a second put the marks in columns 100, 105 and 500. Column 102 is within 3 of
    // the first two, the limit included, and the result holds indices into Marks.
    EXPECT_EQ(MarksNear(Marks, View, 1000, 102, 3), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(MarksNear(Marks, View, 1000, 97, 3), (std::vector<size_t>{0}));
    EXPECT_TRUE(MarksNear(Marks, View, 1000, 300, 3).empty());
    EXPECT_EQ(MarkText(Marks[0]),
              "Halted at 0:00:10: PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V");
    // 10.5 s rounds up to 11, and an empty text drops the colon too.
    EXPECT_EQ(MarkText(Marks[1]), "Paused at 0:00:11");
    EXPECT_EQ(MarkText(Marks[2]),
              "Device error at 0:00:50: Error 5 reading from A/D (will retry).");
    EXPECT_EQ(MarkText({60, tmEnd, "by the operator"}), "Ended at 0:01:00: by the operator");
    // 100 s works out as column 1000, one past the last, so only a mark exactly at the end is
    // pulled in.
    EXPECT_EQ(MarkColumn(100, View, 1000), 999) << "a mark at the view's end stays in it";
    EXPECT_EQ(MarksNear({{100, tmEnd, ""}}, View, 1000, 998, 3), (std::vector<size_t>{0}));
    EXPECT_EQ(MarkColumn(100.2, View, 1000), 1002) << "beyond it: not drawn";
}

}  // namespace
}  // namespace quillon
