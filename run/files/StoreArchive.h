#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/TrendArchive.h"
#include "store/RunStore.h"

namespace quillon {

// The run's store as its trend's archive: the seconds and 16 s buckets memory let go, read
// from the store on the trend's thread. A view asks for each lane in turn over the same
// stretch, so one read serves all lanes.
class TStoreArchive final : public TTrendArchive {
  public:
    // Held is how far the store's batches have gone in, told by the writer's thread.
    TStoreArchive(std::string Path, std::shared_ptr<const std::atomic<int64_t>> Held);

    void Buckets(int32_t Lane, int32_t Level, int64_t First, int64_t Last,
                 const std::function<void(int64_t, const TTrendSummary&)>& Each) const override;
    int64_t HeldBefore() const override { return Held_->load(); }

  private:
    std::string Path_;
    std::shared_ptr<const std::atomic<int64_t>> Held_;
    // The stretch read last, of every lane.
    mutable int32_t Level_ = -1;
    mutable int64_t First_ = 0;
    mutable int64_t Last_ = -1;
    mutable std::vector<TStoreSecond> Rows_;
};

}  // namespace quillon
