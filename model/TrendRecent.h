#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace quillon {

// The latest ticks' readings as they came, for the zoom that needs more than a second's summary:
// at most KeepSecs back from the newest, and at most Capacity ticks, the oldest going first.
class TTrendRecent {
  public:
    // Room for Capacity ticks of Lanes readings each; what was kept goes.
    void Reset(int32_t Lanes, size_t Capacity, double KeepSecs);

    // A tick at Secs, never earlier than the last; Values holds one reading per lane, of which
    // those with their bit set in Kept count.
    void Add(double Secs, const float* Values, uint32_t Kept);

    size_t Size() const { return Size_; }
    bool Empty() const { return Size_ == 0; }
    // The k-th tick kept, the oldest first.
    double Secs(size_t k) const { return Times_[Slot(k)]; }
    bool Kept(size_t k, int32_t Lane) const { return (Kept_[Slot(k)] & (1u << Lane)) != 0; }
    float Value(size_t k, int32_t Lane) const {
        return Values_[Slot(k) * static_cast<size_t>(Lanes_) + static_cast<size_t>(Lane)];
    }
    // The first tick at or after Secs; Size() when there is none.
    size_t FirstAtOrAfter(double Secs) const;
    // Every tick later than this is held; none has gone yet while it is -infinity.
    double DroppedUpTo() const { return DroppedUpTo_; }

  private:
    size_t Slot(size_t k) const {
        const size_t At = First_ + k;
        return At < Capacity_ ? At : At - Capacity_;
    }

    int32_t Lanes_ = 0;
    size_t Capacity_ = 0;
    double KeepSecs_ = 0;
    size_t First_ = 0;
    size_t Size_ = 0;
    double DroppedUpTo_ = -std::numeric_limits<double>::infinity();
    std::vector<double> Times_;
    std::vector<uint8_t> Kept_;
    std::vector<float> Values_;
};

}  // namespace quillon
