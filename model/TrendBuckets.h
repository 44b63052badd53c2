#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillon {

// What a stretch of readings comes to: the lowest, the highest, their sum and how many. Empty
// while Count is 0.
struct TTrendSummary {
    double Min = 0;
    double Max = 0;
    double Sum = 0;
    uint32_t Count = 0;

    void Add(double Value) {
        Min = Count == 0 || Value < Min ? Value : Min;
        Max = Count == 0 || Value > Max ? Value : Max;
        Sum += Value;
        ++Count;
    }
    void Merge(const TTrendSummary& Other) {
        if (Other.Count == 0) {
            return;
        }
        Min = Count == 0 || Other.Min < Min ? Other.Min : Min;
        Max = Count == 0 || Other.Max > Max ? Other.Max : Max;
        Sum += Other.Sum;
        Count += Other.Count;
    }
    double Mean() const { return Count != 0 ? Sum / Count : 0; }
};

// The pyramid's levels: seconds, then 16 s, then four times wider each, up to 65536 s (about
// 18 hours). A view reads the widest level no wider than its pixel column: at most 16 seconds
// a column, and from 16 s buckets on at most 4, which keeps a whole run's redraw short. A 4 s
// level would cost more memory than all the coarser ones together.
inline constexpr int32_t kTrendLevels = 8;
inline constexpr std::array<int32_t, kTrendLevels> kTrendLevelShift = {0, 4, 6, 8, 10, 12, 14, 16};

constexpr int64_t TrendBucketSecs(int32_t Level) {
    return int64_t{1} << kTrendLevelShift[static_cast<size_t>(Level)];
}

// One relay's readings for a whole run: per second its lowest, highest, mean and count, and
// the coarser levels summed from the same readings. Memory grows by about 12 bytes a second;
// the seconds are packed (the mean as a fraction of the way from the lowest to the highest),
// the coarser levels keep their means in single precision and their counts whole.
class TTrendPyramid {
  public:
    // A reading in second Second, which is never earlier than the last one's.
    void Add(int64_t Second, double Value) {
        TOpenBucket& Open = Open_[0];
        if (Open.Index != Second) {
            if (Open.Summary.Count != 0) {
                Close(0);
            }
            Open.Index = Second;
        }
        Open.Summary.Add(Value);
    }
    // Readings summed elsewhere (a log interval's), all counted in second Second, which is
    // never earlier than the last one's.
    void Add(int64_t Second, const TTrendSummary& Summary) {
        TOpenBucket& Open = Open_[0];
        if (Open.Index != Second) {
            if (Open.Summary.Count != 0) {
                Close(0);
            }
            Open.Index = Second;
        }
        Open.Summary.Merge(Summary);
    }

    // Bucket Index of Level, empty when nothing was read in it.
    TTrendSummary Bucket(int32_t Level, int64_t Index) const;
    // Calls Each(Index, Summary) for each bucket of Level from First to Last that holds
    // readings, in order; a view reads its buckets in one pass, chunk by chunk.
    template <typename TEach>
    void ForEach(int32_t Level, int64_t First, int64_t Last, TEach&& Each) const {
        First = std::max<int64_t>(First, 0);
        Last = std::min(Last, LastBucket(Level));
        // Those before the level's open bucket are stored; from there on they are filling.
        const int64_t StoredEnd = std::clamp<int64_t>(Open_[Level].Index, First, Last + 1);
        if (Level == 0) {
            ForEachStored(Seconds_, First, StoredEnd, Each);
        } else {
            ForEachStored(Coarse_[Level - 1], First, StoredEnd, Each);
        }
        for (int64_t Index = std::max(First, StoredEnd); Index <= Last; ++Index) {
            const TTrendSummary S = Bucket(Level, Index);
            if (S.Count != 0) {
                Each(Index, S);
            }
        }
    }
    // Buckets First to End (not included) of Level summed: a view's column in one pass, its
    // running lowest, highest and sum kept in registers.
    TTrendSummary Sum(int32_t Level, int64_t First, int64_t End) const;
    // Lets go of Level's stored buckets before Index, a chunk at a time: they read as empty
    // from then on. Never the bucket still filling.
    void DropBefore(int32_t Level, int64_t Index);
    // The first bucket of Level still held: those before it were let go.
    int64_t HeldFrom(int32_t Level) const { return HeldFrom_[static_cast<size_t>(Level)]; }

    // The bucket of Level that holds the latest reading; -1 before the first.
    int64_t LastBucket(int32_t Level) const {
        return Open_[0].Index < 0 ? -1
                                  : Open_[0].Index >> kTrendLevelShift[static_cast<size_t>(Level)];
    }

  private:
    // A second holds up to 255 readings in its count: a 15 ms tick gives 67. The coarser
    // levels count every reading, whatever a second kept.
    struct TSecondChunk {
        static constexpr int32_t kShift = 12;
        std::array<float, 1 << kShift> Min;
        std::array<float, 1 << kShift> Max;
        std::array<uint16_t, 1 << kShift> Mean;  // in 65536ths of the way from Min to Max
        std::array<uint8_t, 1 << kShift> Count;
    };
    struct TCoarseBucket {
        float Min;
        float Max;
        float Mean;
        uint32_t Count;
    };
    struct TCoarseChunk {
        static constexpr int32_t kShift = 10;
        std::array<TCoarseBucket, 1 << kShift> Buckets;
    };
    // The bucket still filling at each level, summed exactly: a second's readings as they
    // come, a coarser bucket's from the buckets below it as each is done. A reading costs
    // one sum; a coarser level, one more each time a bucket below it is done.
    struct TOpenBucket {
        int64_t Index = -1;
        TTrendSummary Summary;
    };

    // Stores Level's open bucket and sums it into the level above.
    void Close(int32_t Level);
    void Store(int32_t Level);
    TTrendSummary Stored(int32_t Level, int64_t Index) const;
    // Stored buckets First to End (not included), summed into Into.
    struct TRunningSum;
    void SumSeconds(int64_t First, int64_t End, TRunningSum& Into) const;
    void SumCoarse(int32_t Level, int64_t First, int64_t End, TRunningSum& Into) const;

    static TTrendSummary Decode(const TSecondChunk& Chunk, size_t Slot) {
        TTrendSummary S;
        S.Count = Chunk.Count[Slot];
        S.Min = Chunk.Min[Slot];
        S.Max = Chunk.Max[Slot];
        S.Sum = (S.Min + (S.Max - S.Min) * (Chunk.Mean[Slot] / kMeanSteps)) * S.Count;
        return S;
    }
    static TTrendSummary Decode(const TCoarseChunk& Chunk, size_t Slot) {
        const TCoarseBucket& B = Chunk.Buckets[Slot];
        return TTrendSummary{B.Min, B.Max, static_cast<double>(B.Mean) * B.Count, B.Count};
    }
    template <typename TChunk, typename TEach>
    static void ForEachStored(const std::vector<std::unique_ptr<TChunk>>& Chunks, int64_t First,
                              int64_t End, TEach& Each) {
        constexpr int64_t Size = int64_t{1} << TChunk::kShift;
        for (int64_t Index = First; Index < End;) {
            const auto C = static_cast<size_t>(Index >> TChunk::kShift);
            if (C >= Chunks.size()) {
                return;
            }
            const int64_t ChunkEnd = std::min(End, static_cast<int64_t>(C + 1) * Size);
            if (const TChunk* Chunk = Chunks[C].get()) {
                for (; Index < ChunkEnd; ++Index) {
                    const TTrendSummary S = Decode(*Chunk, static_cast<size_t>(Index & (Size - 1)));
                    if (S.Count != 0) {
                        Each(Index, S);
                    }
                }
            }
            Index = ChunkEnd;
        }
    }

    // A second's mean is kept in 65536ths of the way from its lowest to its highest reading.
    static constexpr double kMeanSteps = 65536.0;

    std::array<TOpenBucket, kTrendLevels> Open_;
    std::array<int64_t, kTrendLevels> HeldFrom_{};
    // Fixed-size chunks: a run of days never copies what it holds to grow.
    std::vector<std::unique_ptr<TSecondChunk>> Seconds_;
    std::array<std::vector<std::unique_ptr<TCoarseChunk>>, kTrendLevels - 1> Coarse_;
};

}  // namespace quillon
