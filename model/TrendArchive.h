#pragma once

#include <cstdint>
#include <functional>

#include "model/TrendBuckets.h"

namespace quillon {

// Where a trend's older seconds stay once its memory lets them go: the run's store. It holds
// the two finest levels of the trend's buckets, seconds and 16 s, for all of the run.
class TTrendArchive {
  public:
    // The finest levels kept.
    static constexpr int32_t kLevels = 2;

    // Calls Each(Index, Summary) for each bucket of Level (below kLevels) of Lane from First to
    // Last that holds readings, in order.
    virtual void Buckets(int32_t Lane, int32_t Level, int64_t First, int64_t Last,
                         const std::function<void(int64_t, const TTrendSummary&)>& Each) const = 0;
    // Every second before this one is in the archive.
    virtual int64_t HeldBefore() const = 0;

  protected:
    ~TTrendArchive() = default;
};

}  // namespace quillon
