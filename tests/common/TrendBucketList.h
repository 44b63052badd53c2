#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "model/TrendData.h"

namespace quillon::testkit {

// One bucket of a trend, to compare two trends bucket by bucket.
struct TBucketRow {
    int32_t Lane = 0;
    int32_t Level = 0;
    int64_t Index = 0;
    TTrendSummary Summary;
    bool operator==(const TBucketRow& Other) const {
        return Lane == Other.Lane && Level == Other.Level && Index == Other.Index &&
               Summary.Min == Other.Summary.Min && Summary.Max == Other.Summary.Max &&
               Summary.Sum == Other.Summary.Sum && Summary.Count == Other.Summary.Count;
    }
};

// Every bucket that holds readings, at every level of every lane.
inline std::vector<TBucketRow> BucketList(const TTrendData& Data) {
    std::vector<TBucketRow> Rows;
    for (int32_t Lane = 0; Lane < Data.LaneCount(); ++Lane) {
        for (int32_t Level = 0; Level < kTrendLevels; ++Level) {
            Data.Pyramid(Lane).ForEach(Level, 0, std::numeric_limits<int64_t>::max(),
                                       [&](int64_t Index, const TTrendSummary& S) {
                                           Rows.push_back({Lane, Level, Index, S});
                                       });
        }
    }
    return Rows;
}

}  // namespace quillon::testkit
