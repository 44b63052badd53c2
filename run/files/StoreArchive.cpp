#include "run/files/StoreArchive.h"

#include "store/RunStoreReader.h"

namespace quillon {

TStoreArchive::TStoreArchive(std::string Path, std::shared_ptr<const std::atomic<int64_t>> Held)
    : Path_(std::move(Path)), Held_(std::move(Held)) {}

void TStoreArchive::Buckets(int32_t Lane, int32_t Level, int64_t First, int64_t Last,
                            const std::function<void(int64_t, const TTrendSummary&)>& Each) const {
    if (Level != Level_ || First != First_ || Last != Last_) {
        Rows_.clear();
        // A store that cannot be read leaves those seconds out of the picture, as memory would
        // have without a store; the store's trouble is told by the writer's thread.
        ReadStoreSeconds(Path_, static_cast<int32_t>(TrendBucketSecs(Level)), First, Last,
                         [this](const TStoreSecond& Row) { Rows_.push_back(Row); });
        Level_ = Level;
        First_ = First;
        Last_ = Last;
    }
    for (const TStoreSecond& Row : Rows_) {
        const TStoreSummary& S = Row.Relays[static_cast<size_t>(Lane)];
        if (S.Count > 0) {
            Each(Row.Second, TTrendSummary{S.Min, S.Max, S.Sum, static_cast<uint32_t>(S.Count)});
        }
    }
}

}  // namespace quillon
