#include "ui/TrendGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillon {

void PrintTo(const TTrendView& View, std::ostream* Out) {
    *Out << "{" << View.FromSecs << ", " << View.SpanSecs << "}";
}

namespace {

TEST(TrendGeometryTest, ViewsFollowZoomAndPanWithinTheRun) {
    struct TCase {
        const char* What;
        TTrendView Got;
        TTrendView Expected;
    };
    const TTrendView Late{6000, 1200};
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
        EXPECT_GE(Rows.Y(Case.Reading), Lane.Top + 3) << Case.What;
        EXPECT_LE(Rows.Y(Case.Reading), Lane.Top + Lane.Height - 4) << Case.What;
        EXPECT_LT(Rows.Y(5.1), Rows.Y(4.9)) << Case.What << ": the band keeps its rows";
    }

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

TEST(TrendGeometryTest, MarksUnderThePointerAndTheirTexts) {
    const std::vector<TTrendMark> Marks = {
        {10, tmHalt, "PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V"},
        {10.5, tmPause, ""},
        {50, tmDeviceError, "Error 5 reading from A/D (will retry)."},
    };
    const TTrendView View{0, 100};
    EXPECT_EQ(MarksNear(Marks, View, 1000, 102, 3), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(MarksNear(Marks, View, 1000, 97, 3), (std::vector<size_t>{0}));
    EXPECT_TRUE(MarksNear(Marks, View, 1000, 300, 3).empty());
    EXPECT_EQ(MarkText(Marks[0]),
              "Halted at 0:00:10: PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V");
    EXPECT_EQ(MarkText(Marks[1]), "Paused at 0:00:11");
    EXPECT_EQ(MarkText(Marks[2]),
              "Device error at 0:00:50: Error 5 reading from A/D (will retry).");
}

}  // namespace
}  // namespace quillon
