#include "model/TrendData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillon {
namespace {

struct TSample {
    double Secs;
    double V;
};

TTrendData OneLane(const std::vector<TSample>& Samples) {
    TTrendData Data;
    Data.Begin({TTrendLane{"PS1", 0xFFC000, {TTrendBand{0, 5, 0.1}}}});
    for (const TSample& S : Samples) {
        std::array<double, kRelayCount> Values{};
        Values[0] = S.V;
        Data.Add(S.Secs, Values, 1);
    }
    return Data;
}

std::vector<TTrendSummary> Read(const TTrendData& Data, double From, double ColumnSecs,
                                size_t Columns) {
    std::vector<TTrendSummary> Out(Columns);
    Data.Columns(0, From, ColumnSecs, Out);
    return Out;
}

TEST(TrendDataTest, A15msSpikeIn100HoursIsOneColumnsMaximumAtWholeRunZoom) {
    constexpr double kRunSecs = 100 * 3600;
    constexpr double kSpikeSecs = 200'000.515;
    std::vector<TSample> Samples;
    for (int s = 0; s < kRunSecs; ++s) {
        Samples.push_back({s + 0.25, 5.0});
        if (s == static_cast<int>(kSpikeSecs)) {
            Samples.push_back({kSpikeSecs, 7.3});
        }
    }
    const TTrendData Data = OneLane(Samples);
    for (size_t Width : {1920u, 1366u, 1000u}) {
        SCOPED_TRACE(Width);
        const double ColumnSecs = kRunSecs / static_cast<double>(Width);
        const std::vector<TTrendSummary> Columns = Read(Data, 0, ColumnSecs, Width);
        std::vector<size_t> Spiked;
        uint64_t Count = 0;
        for (size_t c = 0; c < Width; ++c) {
            ASSERT_GT(Columns[c].Count, 0u) << "column " << c;
            EXPECT_EQ(Columns[c].Min, 5.0);
            if (Columns[c].Max != 5.0) {
                EXPECT_FLOAT_EQ(Columns[c].Max, 7.3);
                Spiked.push_back(c);
            }
            Count += Columns[c].Count;
        }
        ASSERT_EQ(Spiked.size(), 1u);
        EXPECT_NEAR(static_cast<double>(Spiked[0]), kSpikeSecs / ColumnSecs, 1.0);
        EXPECT_EQ(Count, Samples.size()) << "every reading counted once";
    }
}

// Readings at uneven ticks, with stretches of none (the relay open) and a run that ends inside
// a bucket at every level; a column made of whole buckets holds exactly the readings of its
// time, whichever level it is read from.
TEST(TrendDataTest, MeansAndCountsAreExactOverLevelBoundaries) {
    std::vector<TSample> Samples;
    double T = 0;
    for (int k = 0; T < 9000.5; ++k) {
        T += 0.015 * (1 + k % 7);
        if (std::fmod(std::floor(T), 300) >= 200 && std::fmod(std::floor(T), 300) < 260) {
            continue;
        }
        Samples.push_back({T, 5 + 0.01 * ((k * 37) % 21 - 10) + (T > 4100 ? 0.5 : 0)});
    }
    const TTrendData Data = OneLane(Samples);
    struct TQuery {
        double From;
        double ColumnSecs;
        size_t Columns;
    };
    const TQuery Queries[] = {
        {0, 1, 700},     // seconds, across 16 s buckets
        {8600, 1, 500},  // seconds up to the one still filling
        {16, 16, 600},   // 16 s buckets
        {0, 48, 200},    // three 16 s buckets a column
        {256, 256, 40},  // 256 s buckets, one still filling
        {0, 4096, 3},    // 4096 s buckets, across the step at 4100 s
        {0, 65536, 1},   // the whole run in the top level's one bucket
        {-32, 32, 300},  // from before the start
    };
    for (const TQuery& Q : Queries) {
        SCOPED_TRACE(testing::Message() << "from " << Q.From << " by " << Q.ColumnSecs);
        const std::vector<TTrendSummary> Columns = Read(Data, Q.From, Q.ColumnSecs, Q.Columns);
        std::vector<TTrendSummary> Expected(Q.Columns);
        for (const TSample& S : Samples) {
            const double C = std::floor((S.Secs - Q.From) / Q.ColumnSecs);
            if (C >= 0 && C < static_cast<double>(Q.Columns)) {
                Expected[static_cast<size_t>(C)].Add(S.V);
            }
        }
        for (size_t c = 0; c < Q.Columns; ++c) {
            ASSERT_EQ(Columns[c].Count, Expected[c].Count) << "column " << c;
            if (Expected[c].Count == 0) {
                continue;
            }
            EXPECT_FLOAT_EQ(Columns[c].Min, Expected[c].Min) << "column " << c;
            EXPECT_FLOAT_EQ(Columns[c].Max, Expected[c].Max) << "column " << c;
            // A second keeps its mean to a 65536th of its spread; the coarser levels in single
            // precision.
            const double Within = 1e-6 + (Expected[c].Max - Expected[c].Min) / 65536;
            EXPECT_NEAR(Columns[c].Mean(), Expected[c].Mean(), Within) << "column " << c;
        }
    }
}

// Twenty minutes of 15 ms ticks alternating between two readings: the last ten minutes are
// drawn tick by tick, what is older from its seconds.
TEST(TrendDataTest, TicksAsTheyCameForTenMinutesThenTheirSeconds) {
    std::vector<TSample> Samples;
    for (int k = 1; k * 0.015 <= 1200; ++k) {
        Samples.push_back({k * 0.015, k % 2 == 0 ? 4.9 : 5.1});
    }
    const TTrendData Data = OneLane(Samples);

    // Half a tick a column over the last 1.5 s: single ticks, each as read.
    constexpr double kFrom = 1198.5 - 0.004;
    constexpr double kColumnSecs = 0.0075;
    std::vector<TTrendSummary> Recent(200);
    const double Spacing = Data.Columns(0, kFrom, kColumnSecs, Recent);
    EXPECT_LT(Spacing, 1.0);
    size_t Filled = 0;
    for (const TTrendSummary& S : Recent) {
        if (S.Count > 0) {
            ++Filled;
            EXPECT_EQ(S.Count, 1u);
            EXPECT_EQ(S.Min, S.Max);
        }
    }
    const auto InView = std::count_if(Samples.begin(), Samples.end(), [](const TSample& S) {
        return S.Secs >= kFrom && S.Secs < kFrom + 200 * kColumnSecs;
    });
    EXPECT_EQ(Filled, static_cast<size_t>(InView));
    EXPECT_GE(Filled, 99u);

    // A quarter second a column fifteen minutes back: each column shows its whole second.
    for (const TTrendSummary& S : Read(Data, 300, 0.25, 8)) {
        EXPECT_GE(S.Count, 66u);
        EXPECT_FLOAT_EQ(S.Min, 4.9);
        EXPECT_FLOAT_EQ(S.Max, 5.1);
    }
}

TEST(TrendDataTest, DeviceErrorMarksStopAtTheirLimitTheOthersGoOn) {
    TTrendData Data = OneLane({});
    for (size_t k = 0; k <= kMostDeviceErrorMarks; ++k) {
        Data.Mark(static_cast<double>(k), tmDeviceError, "Error 5 reading from A/D (will retry).");
    }
    Data.Mark(20000, tmHalt, "PS1, expected 5V, got 4V, limits 4.9V to 5.1V");
    ASSERT_EQ(Data.Marks().size(), kMostDeviceErrorMarks + 1);
    EXPECT_EQ(Data.Marks().back().Kind, tmHalt);
    EXPECT_EQ(Data.EndSecs(), 20000);
}

// A day of statistics rows, a log interval of 600 readings every 10 s, one of them up to 5.6 V:
// read whole or zoomed in, each interval's extremes and mean fill its ten seconds, which share
// its count.
TEST(TrendDataTest, IntervalSummariesFillTheirSecondsWithTheirExtremesMeansAndCounts) {
    constexpr int32_t kRows = 8640;
    constexpr int32_t kSpikeRow = 5000;
    TTrendData Data;
    Data.Begin({TTrendLane{"PS1", 0xFFC000, {TTrendBand{0, 5, 0.1}}}}, false);
    for (int32_t k = 1; k <= kRows; ++k) {
        std::array<TTrendSummary, kRelayCount> Rows{};
        Rows[0] = TTrendSummary{4.9, k == kSpikeRow ? 5.6 : 5.1, 5.01 * 603, 603};
        Data.Add((k - 1) * 10.0, k * 10.0, Rows);
    }
    EXPECT_EQ(Data.EndSecs(), kRows * 10.0);
    for (size_t Width : {100u, 1000u, 4320u}) {
        SCOPED_TRACE(Width);
        const std::vector<TTrendSummary> Columns =
            Read(Data, 0, kRows * 10.0 / static_cast<double>(Width), Width);
        uint64_t Count = 0;
        size_t Spiked = 0;
        for (const TTrendSummary& C : Columns) {
            ASSERT_GT(C.Count, 0u) << "every column";
            EXPECT_FLOAT_EQ(C.Min, 4.9);
            EXPECT_NEAR(C.Mean(), 5.01, 1e-5);
            Spiked += C.Max > 5.2 ? 1 : 0;
            Count += C.Count;
        }
        EXPECT_EQ(Spiked, 1u);
        EXPECT_EQ(Count, 603u * kRows);
    }
    const std::vector<TTrendSummary> Zoomed = Read(Data, kSpikeRow * 10 - 12, 1, 14);
    uint32_t SpikeCount = 0;
    for (int32_t s = 0; s < 14; ++s) {
        const bool InSpike = s >= 2 && s < 12;
        EXPECT_EQ(Zoomed[s].Max > 5.2, InSpike) << s;
        EXPECT_GE(Zoomed[s].Count, 60u) << "603 over ten seconds, evenly: " << s;
        EXPECT_LE(Zoomed[s].Count, 61u) << s;
        SpikeCount += InSpike ? Zoomed[s].Count : 0;
    }
    EXPECT_EQ(SpikeCount, 603u);
}

}  // namespace
}  // namespace quillon
