#include "model/TrendBuckets.h"

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr uint32_t kMostSecondCount = 255;

// The slot of Index in chunks of 2^Shift, made when Make is set; null when it is not there.
template <typename TChunk>
TChunk* ChunkOf(std::vector<std::unique_ptr<TChunk>>& Chunks, int64_t Index, bool Make) {
    const auto Chunk = static_cast<size_t>(Index >> TChunk::kShift);
    if (Chunk >= Chunks.size()) {
        if (!Make) {
            return nullptr;
        }
        Chunks.resize(Chunk + 1);
    }
    if (!Chunks[Chunk] && Make) {
        // Value-initialised: a second nothing was read in counts 0.
        Chunks[Chunk] = std::make_unique<TChunk>();
    }
    return Chunks[Chunk].get();
}

template <typename TChunk>
const TChunk* ChunkOf(const std::vector<std::unique_ptr<TChunk>>& Chunks, int64_t Index) {
    const auto Chunk = static_cast<size_t>(Index >> TChunk::kShift);
    return Chunk < Chunks.size() ? Chunks[Chunk].get() : nullptr;
}

template <typename TChunk>
size_t SlotOf(int64_t Index) {
    return static_cast<size_t>(Index & ((int64_t{1} << TChunk::kShift) - 1));
}

}  // namespace

void TTrendPyramid::Close(int32_t Level) {
    Store(Level);
    TOpenBucket& Done = Open_[Level];
    if (Level + 1 < kTrendLevels) {
        TOpenBucket& Above = Open_[Level + 1];
        const int64_t Index = Done.Index >> kTrendLevelShift;
        if (Above.Index != Index) {
            if (Above.Summary.Count != 0) {
                Close(Level + 1);
            }
            Above.Index = Index;
        }
        Above.Summary.Merge(Done.Summary);
    }
    Done.Summary = {};
}

void TTrendPyramid::Store(int32_t Level) {
    const TOpenBucket& Open = Open_[Level];
    const TTrendSummary& S = Open.Summary;
    const auto Min = static_cast<float>(S.Min);
    const auto Max = static_cast<float>(S.Max);
    if (Level == 0) {
        TSecondChunk& Chunk = *ChunkOf(Seconds_, Open.Index, true);
        const size_t Slot = SlotOf<TSecondChunk>(Open.Index);
        Chunk.Min[Slot] = Min;
        Chunk.Max[Slot] = Max;
        const double Spread = static_cast<double>(Max) - static_cast<double>(Min);
        const double Fraction = Spread > 0 ? (S.Mean() - Min) / Spread : 0;
        Chunk.Mean[Slot] = static_cast<uint16_t>(
            std::clamp(std::nearbyint(Fraction * kMeanSteps), 0.0, kMeanSteps - 1));
        Chunk.Count[Slot] = static_cast<uint8_t>(std::min(S.Count, kMostSecondCount));
        return;
    }
    TCoarseChunk& Chunk = *ChunkOf(Coarse_[Level - 1], Open.Index, true);
    Chunk.Buckets[SlotOf<TCoarseChunk>(Open.Index)] =
        TCoarseBucket{Min, Max, static_cast<float>(S.Mean()), S.Count};
}

TTrendSummary TTrendPyramid::Bucket(int32_t Level, int64_t Index) const {
    if (Index < 0 || Index > LastBucket(Level)) {
        return {};
    }
    if (Index < Open_[Level].Index) {
        return Stored(Level, Index);
    }
    // Still filling: what this level has summed so far, and the open buckets below it.
    TTrendSummary S = Index == Open_[Level].Index ? Open_[Level].Summary : TTrendSummary{};
    for (int32_t Below = Level - 1; Below >= 0; --Below) {
        if (Open_[Below].Index >> (kTrendLevelShift * (Level - Below)) == Index) {
            S.Merge(Open_[Below].Summary);
        }
    }
    return S;
}

TTrendSummary TTrendPyramid::Stored(int32_t Level, int64_t Index) const {
    if (Level == 0) {
        const TSecondChunk* Chunk = ChunkOf(Seconds_, Index);
        return Chunk != nullptr ? Decode(*Chunk, SlotOf<TSecondChunk>(Index)) : TTrendSummary{};
    }
    const TCoarseChunk* Chunk = ChunkOf(Coarse_[Level - 1], Index);
    return Chunk != nullptr ? Decode(*Chunk, SlotOf<TCoarseChunk>(Index)) : TTrendSummary{};
}

}  // namespace quillon
