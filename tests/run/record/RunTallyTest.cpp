/*
 * Feeds readings, relay words and run events to the running statistics and to a run's tally, then
 * checks the figures they hold. Readings enter TReadingStats one at a time, while a tally takes an
 * array of channel readings with a relay word in which a clear bit means a closed relay. The tally
 * answers in two ways: TakeInterval gives the readings since the last take, State those of the
 * whole run. A reStarted event begins the statistics afresh, so the tests that feed readings or
 * switches record one first.
 */
#include "run/record/RunTally.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillon {
namespace {

TEST(ReadingStatsTest, CountExtremesMeanAndSpread) {
    const struct {
        const char* what;
        std::vector<double> readings;
        // The deviation divides by the count, not by one less: for 2, 4, 4, 4, 5, 5, 7, 9 the
        // squared distances from 5 add up to 32, and 32 / 8 = 4 gives 2.
        double min, max, mean, stdDev;
    } cases[] = {
        {"one reading", {5.02}, 5.02, 5.02, 5.02, 0},
        {"equal readings", {4.9, 4.9, 4.9}, 4.9, 4.9, 4.9, 0},
        {"a spread", {2, 4, 4, 4, 5, 5, 7, 9}, 2, 9, 5, 2},
        {"below zero", {-12.5, -11.5}, -12.5, -11.5, -12, 0.5},
    };
    for (const auto& c : cases) {
        TReadingStats stats;
        for (const double reading : c.readings) {
            stats.Add(reading);
        }
        EXPECT_EQ(stats.Count, static_cast<int64_t>(c.readings.size())) << c.what;
        EXPECT_EQ(stats.Min, c.min) << c.what;
        EXPECT_EQ(stats.Max, c.max) << c.what;
        // Min and Max are readings themselves and must match exactly; mean and deviation are
        // calculated, so they get a tolerance.
        EXPECT_NEAR(stats.Mean, c.mean, 1e-12) << c.what;
        EXPECT_NEAR(stats.StdDev(), c.stdDev, 1e-12) << c.what;
    }
}

// 100 hours of one relay's readings at every 15 ms tick.
TEST(ReadingStatsTest, AHundredHoursOfReadingsCountExactlyAndKeepTheirMean) {
    const int64_t ticks = int64_t{100} * 3600 * 1000 / 15;
    TReadingStats stats;
    for (int64_t k = 0; k < ticks; ++k) {
        // 360,000,000 ms / 15 ms is 24,000,000 ticks, an even number, so both values come equally
        // often: the mean is 5.0 and each reading lies 0.1 from it.
        stats.Add(k % 2 == 0 ? 5.1 : 4.9);
    }
    EXPECT_EQ(stats.Count, 24000000);
    EXPECT_NEAR(stats.Mean, 5.0, 1e-9);
    EXPECT_NEAR(stats.StdDev(), 0.1, 1e-9);
}

TEST(RunTallyTest, CountsTheClosedRelaysReadingsPerIntervalAndForTheRun) {
    TRunTally tally;
    tally.Record(TRunEvent{{}, 0, 0, reStarted, "", ""});
    std::array<double, kChannelCount> readings{};
    readings.fill(5);
    // PS3 is closed in the first word, so only the reading's value can keep it out of the count.
    readings[2] = std::numeric_limits<double>::quiet_NaN();
    tally.Readings(readings, 0xF8);  // PS1, PS2 and PS3 closed; PS3's reading no number
    // Differs from the first tick's 5, so the minimum shows that the second tick was counted too.
    readings[0] = 4.95;
    tally.Readings(readings, 0xFE);  // PS1 alone closed
    const TRelayStats first = tally.TakeInterval();
    EXPECT_EQ(first[0].Count, 2);
    EXPECT_EQ(first[0].Min, 4.95);
    EXPECT_EQ(first[1].Count, 1);
    EXPECT_EQ(first[2].Count, 0) << "a reading that is no number is not counted";
    EXPECT_EQ(first[3].Count, 0) << "an open relay's channel is not counted";

    tally.Readings(readings, 0xFF);  // every relay open for the whole interval
    const TRelayStats second = tally.TakeInterval();
    for (const TReadingStats& stats : second) {
        EXPECT_EQ(stats.Count, 0);
    }
    EXPECT_EQ(tally.State().Stats[0].Count, 2) << "the run's statistics go on across intervals";

    tally.Record(TRunEvent{{}, 0, 0, reStarted, "", ""});
    EXPECT_EQ(tally.State().Stats[0].Count, 0) << "a start begins afresh";
}

TEST(RunTallyTest, CountsEachRelaysSwitchesAndKeepsTheRunsEvents) {
    TRunTally tally;
    tally.Record(TRunEvent{{}, 0, 0, reStarted, "", ""});
    tally.Switched(0xFF, 0xFE);  // PS1 closes
    tally.Switched(0xFE, 0xFC);  // PS2 closes
    // One call can switch several relays: 0xFC to 0xFF changes bits 0 and 1, which brings PS1 and
    // PS2 to two switches each, a closing and an opening.
    tally.Switched(0xFC, 0xFF);  // both open
    EXPECT_EQ(tally.State().Switches[0], 2);
    EXPECT_EQ(tally.State().Switches[1], 2);
    EXPECT_EQ(tally.State().Switches[2], 0);

    tally.Record(TRunEvent{{}, 3, 0, reHalted, "PS2", "PS2, expected 5V, got 4.5V"});
    // A tare with no run time is not kept among the run's events, so the expected list goes from
    // the halt straight to the end.
    tally.Record(TRunEvent{{}, std::nullopt, 0, reTare, "", "outside a run"});
    tally.Record(TRunEvent{{}, 9, 0, reEndedByTime, "", ""});
    std::vector<TRunEventKind> kinds;
    for (const TRunEvent& event : tally.State().Events) {
        kinds.push_back(event.Kind);
    }
    EXPECT_EQ(kinds, (std::vector<TRunEventKind>{reStarted, reHalted, reEndedByTime}));
}

// The interruption is told outside the run, before the journal's tally is restored: it is kept
// among the run's events all the same, after those the journal brought back; a discard drops it.
TEST(RunTallyTest, AnInterruptionJoinsTheEventsOfTheRunGoneOnWith) {
    TTallyState journal;
    journal.Events.push_back(TRunEvent{{}, 0, 0, reStarted, "", ""});
    const TRunEvent interrupted{{}, std::nullopt, 0, reInterrupted, "", "down for 0:05:00"};
    for (const bool discarded : {false, true}) {
        TRunTally tally;
        tally.Record(interrupted);
        if (discarded) {
            tally.Record(TRunEvent{{}, std::nullopt, 0, reInterruptedDiscarded, "", ""});
        }
        // Restoring brings back the journal's start event and must not lose the interruption
        // recorded before it, unless that was discarded.
        tally.Restore(journal);
        tally.Record(TRunEvent{{}, 5, 0, reResumedAfterInterruption, "", ""});
        std::vector<TRunEventKind> kinds;
        for (const TRunEvent& event : tally.State().Events) {
            kinds.push_back(event.Kind);
        }
        const std::vector<TRunEventKind> expected =
            discarded
                ? std::vector<TRunEventKind>{reStarted, reResumedAfterInterruption}
                : std::vector<TRunEventKind>{reStarted, reInterrupted, reResumedAfterInterruption};
        EXPECT_EQ(kinds, expected) << discarded;
    }
}

}  // namespace
}  // namespace quillon
