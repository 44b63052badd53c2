/*
 * Packs a trend's finished buckets into chunks and answers queries on them. Readings gather in the
 * open bucket of level 0; when a later second arrives, Close stores that bucket through Store and
 * merges it into the open bucket above, closing that one first if it covers another stretch.
 * Bucket and Sum split at the level's open bucket: what lies before it comes from the chunks, the
 * rest is put together from the open buckets. This relies on seconds never going backwards, since
 * a stored bucket is not reopened. DropBefore frees whole chunks of one level and leaves the other
 * levels alone.
 */
#include "model/TrendBuckets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillon {

namespace {

// The most a uint8_t count can hold. Without the cap 256 readings would wrap to 0 and the second
// would read as empty.
constexpr uint32_t kMostSecondCount = 255;

// The slot of Index in chunks of 2^Shift, made when Make is set; null when it is not there.
template <typename TChunk>
TChunk* ChunkOf(std::vector<std::unique_ptr<TChunk>>& Chunks, int64_t Index, bool Make) {
    const auto Chunk = static_cast<size_t>(Index >> TChunk::kShift);
    if (Chunk >= Chunks.size()) {
        if (!Make) {
            return nullptr;
        }
        // Chunks skipped over by a gap in the readings stay null and cost one pointer each.
        // Growing moves only the pointers, never the chunks.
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
    // The low kShift bits of the index: with a shift of 12, second 5000 is in chunk 1, slot 904.
    return static_cast<size_t>(Index & ((int64_t{1} << TChunk::kShift) - 1));
}

// Frees the chunks wholly before Index, up to the one still filling; the first index held after.
template <typename TChunk>
int64_t FreeBefore(std::vector<std::unique_ptr<TChunk>>& Chunks, int64_t Index, int64_t From) {
    // Counts the chunks that end at or before Index: with a shift of 12, index 10000 gives 2, so
    // chunks 0 and 1 go and 8192 is the first index held. A negative index, as before the first
    // reading, frees nothing.
    const auto Whole = static_cast<size_t>(std::max<int64_t>(Index, 0) >> TChunk::kShift);
    for (size_t C = static_cast<size_t>(From >> TChunk::kShift); C < std::min(Whole, Chunks.size());
         ++C) {
        // The vector keeps its length, so the later chunks keep their positions.
        Chunks[C].reset();
    }
    return std::max(From, static_cast<int64_t>(Whole) << TChunk::kShift);
}

}  // namespace

// A stretch of stored buckets summed; Min and Max stay floats, as stored, until the end.
struct TTrendPyramid::TRunningSum {
    float Min = std::numeric_limits<float>::infinity();
    float Max = -std::numeric_limits<float>::infinity();
    double Sum = 0;
    uint32_t Count = 0;

    TTrendSummary Summary() const {
        // With nothing summed the infinities must not get out, so the empty summary stands in for
        // them.
        return Count == 0 ? TTrendSummary{} : TTrendSummary{Min, Max, Sum, Count};
    }
};

void TTrendPyramid::Close(int32_t Level) {
    Store(Level);
    TOpenBucket& Done = Open_[Level];
    if (Level + 1 < kTrendLevels) {
        TOpenBucket& Above = Open_[Level + 1];
        const int64_t Index = Done.Index >> (kTrendLevelShift[Level + 1] - kTrendLevelShift[Level]);
        if (Above.Index != Index) {
            // The bucket above is closed only when a bucket belonging to a later one is done:
            // second 32 must itself close before 16 s bucket 1 does. Until then the level above
            // lags behind the latest reading, which Bucket allows for.
            if (Above.Summary.Count != 0) {
                Close(Level + 1);
            }
            Above.Index = Index;
        }
        // Merges the exact sums, not the packed values just stored, so rounding does not build up
        // from level to level.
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
        // Readings that are equal as floats leave no spread to divide by; the mean then decodes to
        // Min. Otherwise a Min of 4, a Max of 6 and a mean of 5 give 0.5, stored as 32768.
        const double Fraction = Spread > 0 ? (S.Mean() - Min) / Spread : 0;
        // Rounding Min and Max to float can put the mean slightly outside them, and a fraction of
        // 1 would give 65536, one more than uint16_t holds; the clamp covers both.
        Chunk.Mean[Slot] = static_cast<uint16_t>(
            std::clamp(std::nearbyint(Fraction * kMeanSteps), 0.0, kMeanSteps - 1));
        Chunk.Count[Slot] = static_cast<uint8_t>(std::min(S.Count, kMostSecondCount));
        return;
    }
    TCoarseChunk& Chunk = *ChunkOf(Coarse_[Level - 1], Open.Index, true);
    Chunk.Buckets[SlotOf<TCoarseChunk>(Open.Index)] =
        TCoarseBucket{Min, Max, static_cast<float>(S.Mean()), S.Count};
}

void TTrendPyramid::DropBefore(int32_t Level, int64_t Index) {
    const auto L = static_cast<size_t>(Level);
    // Before the first reading the open index is -1, which limits the drop to nothing.
    Index = std::min(Index, Open_[L].Index);
    HeldFrom_[L] = Level == 0 ? FreeBefore(Seconds_, Index, HeldFrom_[L])
                              : FreeBefore(Coarse_[L - 1], Index, HeldFrom_[L]);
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
    // A reading is in just one open bucket until that bucket closes, so nothing counts twice. With
    // readings in every second from 0 to 37, 64 s bucket 0 is made of seconds 0 to 31 at its own
    // level, 32 to 36 from the 16 s level and 37 from level 0.
    for (int32_t Below = Level - 1; Below >= 0; --Below) {
        if (Open_[Below].Index >> (kTrendLevelShift[Level] - kTrendLevelShift[Below]) == Index) {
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

TTrendSummary TTrendPyramid::Sum(int32_t Level, int64_t First, int64_t End) const {
    First = std::max<int64_t>(First, 0);
    End = std::min(End, LastBucket(Level) + 1);
    if (First >= End) {
        return {};
    }
    // Those before the level's open bucket are stored; from there on they are filling.
    const int64_t StoredEnd = std::clamp<int64_t>(Open_[Level].Index, First, End);
    TRunningSum Running;
    if (Level == 0) {
        SumSeconds(First, StoredEnd, Running);
    } else {
        SumCoarse(Level, First, StoredEnd, Running);
    }
    TTrendSummary S = Running.Summary();
    for (int64_t Index = StoredEnd; Index < End; ++Index) {
        S.Merge(Bucket(Level, Index));
    }
    return S;
}

void TTrendPyramid::SumSeconds(int64_t First, int64_t End, TRunningSum& Into) const {
    // Summed in a local: the chunk's floats could alias the caller's, which would keep every
    // step in memory.
    TRunningSum Running = Into;
    constexpr int64_t Size = int64_t{1} << TSecondChunk::kShift;
    for (int64_t Index = First; Index < End;) {
        const auto C = static_cast<size_t>(Index >> TSecondChunk::kShift);
        const int64_t ChunkEnd = std::min(End, static_cast<int64_t>(C + 1) * Size);
        if (C < Seconds_.size() && Seconds_[C]) {
            const TSecondChunk& Chunk = *Seconds_[C];
            // Taken from the last index inside the chunk, because ChunkEnd itself may be the start
            // of the next chunk and would give slot 0.
            const size_t To = SlotOf<TSecondChunk>(ChunkEnd - 1) + 1;
            for (size_t Slot = SlotOf<TSecondChunk>(Index); Slot < To; ++Slot) {
                const uint32_t N = Chunk.Count[Slot];
                // An empty slot holds zeros, which would otherwise pull the lowest or highest to
                // 0.
                if (N == 0) {
                    continue;
                }
                Running.Min = std::min(Running.Min, Chunk.Min[Slot]);
                Running.Max = std::max(Running.Max, Chunk.Max[Slot]);
                Running.Sum += Decode(Chunk, Slot).Sum;
                Running.Count += N;
            }
        }
        Index = ChunkEnd;
    }
    Into = Running;
}

void TTrendPyramid::SumCoarse(int32_t Level, int64_t First, int64_t End, TRunningSum& Into) const {
    TRunningSum Running = Into;  // in a local, as above
    constexpr int64_t Size = int64_t{1} << TCoarseChunk::kShift;
    const std::vector<std::unique_ptr<TCoarseChunk>>& Chunks = Coarse_[Level - 1];
    for (int64_t Index = First; Index < End;) {
        const auto C = static_cast<size_t>(Index >> TCoarseChunk::kShift);
        const int64_t ChunkEnd = std::min(End, static_cast<int64_t>(C + 1) * Size);
        if (C < Chunks.size() && Chunks[C]) {
            const TCoarseChunk& Chunk = *Chunks[C];
            const size_t To = SlotOf<TCoarseChunk>(ChunkEnd - 1) + 1;
            for (size_t Slot = SlotOf<TCoarseChunk>(Index); Slot < To; ++Slot) {
                const TCoarseBucket& B = Chunk.Buckets[Slot];
                if (B.Count == 0) {
                    continue;
                }
                Running.Min = std::min(Running.Min, B.Min);
                Running.Max = std::max(Running.Max, B.Max);
                // Weighting by count keeps the overall mean right: a mean of 4 from 1 reading and
                // 6 from 3 sum to 22, so 5.5 and not 5.
                Running.Sum += static_cast<double>(B.Mean) * B.Count;
                Running.Count += B.Count;
            }
        }
        Index = ChunkEnd;
    }
    Into = Running;
}

}  // namespace quillon
