/*
 * Holds the ticks in a ring over three parallel arrays: First_ is the oldest tick's slot and Size_
 * the count, so dropping one moves no data. Until Reset gives it room, Add keeps nothing. Because
 * Add takes ticks in time order, FirstAtOrAfter can search by halving.
 */
#include "model/TrendRecent.h"

#include <algorithm>

namespace quillon {

void TTrendRecent::Reset(int32_t Lanes, size_t Capacity, double KeepSecs) {
    Lanes_ = Lanes;
    Capacity_ = Capacity;
    KeepSecs_ = KeepSecs;
    First_ = 0;
    Size_ = 0;
    DroppedUpTo_ = -std::numeric_limits<double>::infinity();
    // Allocated whole at the start of a run, so no tick ever waits for memory.
    Times_.assign(Capacity, 0.0);
    Kept_.assign(Capacity, 0);
    Values_.assign(Capacity * static_cast<size_t>(Lanes), 0.0f);
}

void TTrendRecent::Add(double Secs, const float* Values, uint32_t Kept) {
    if (Capacity_ == 0) {
        return;
    }
    // A tick exactly KeepSecs_ old stays: with 600, one at 700 drops those before 100. A full ring
    // must drop first, or Slot(Size_) would be the oldest tick's own slot.
    while (Size_ > 0 && (Size_ == Capacity_ || Times_[First_] < Secs - KeepSecs_)) {
        DroppedUpTo_ = Times_[First_];
        First_ = Slot(1);
        --Size_;
    }
    const size_t At = Slot(Size_);
    Times_[At] = Secs;
    Kept_[At] = static_cast<uint8_t>(Kept);
    std::copy(Values, Values + Lanes_, Values_.begin() + static_cast<ptrdiff_t>(At * Lanes_));
    ++Size_;
}

size_t TTrendRecent::FirstAtOrAfter(double Secs) const {
    size_t Low = 0;
    size_t High = Size_;
    while (Low < High) {
        const size_t Mid = (Low + High) / 2;
        if (this->Secs(Mid) < Secs) {
            Low = Mid + 1;
        } else {
            High = Mid;
        }
    }
    return Low;
}

}  // namespace quillon
