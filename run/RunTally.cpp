/*
 * Adds each reading of a closed relay to two sets of statistics, one for the log interval and one
 * for the whole run. TakeInterval empties only the first; a start event clears both, and Restore
 * brings back the run's totals with an empty interval.
 */
#include "run/RunTally.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillon {

void TReadingStats::Add(double Reading) {
    if (Count == 0) {
        Min = Max = Reading;
    } else {
        Min = std::min(Min, Reading);
        Max = std::max(Max, Reading);
    }
    ++Count;
    const double Delta = Reading - Mean;
    Mean += Delta / static_cast<double>(Count);
    // One factor uses the mean before this reading, the other the mean after it. Readings 4 and 6:
    // Delta is 2, the mean becomes 5, and 2 * 1 = 2 is added.
    SquaredDeviations += Delta * (Reading - Mean);
}

double TReadingStats::StdDev() const {
    return Count < 2 ? 0 : std::sqrt(SquaredDeviations / static_cast<double>(Count));
}

void TRunTally::Readings(const std::array<double, kChannelCount>& Readings, uint16_t Wanted) {
    for (int32_t i = 0; i < kRelayCount; ++i) {
        if ((Wanted & (1u << i)) == 0 && std::isfinite(Readings[i])) {
            Interval_[i].Add(Readings[i]);
            State_.Stats[i].Add(Readings[i]);
        }
    }
}

void TRunTally::Switched(int32_t From, int32_t To) {
    for (int32_t i = 0; i < kRelayCount; ++i) {
        // From 5 to 6 the XOR is 3, so the first two relays count a switch.
        if (((From ^ To) & (1 << i)) != 0) {
            ++State_.Switches[i];
        }
    }
}

TRelayStats TRunTally::TakeInterval() {
    return std::exchange(Interval_, TRelayStats{});
}

void TRunTally::Restore(TTallyState State) {
    Interval_ = TRelayStats{};
    State_ = std::move(State);
}

void TRunTally::Record(const TRunEvent& Event) {
    switch (Event.Kind) {
        case reStarted:
            Interval_ = TRelayStats{};
            State_ = TTallyState{};
            break;
        case reEndedByOperator:
        case reEndedByTime:
            break;
        default:
            // Outside a run (a tare, a detection) nothing belongs to a run's story.
            if (Event.RunSecs) {
                State_.Events.push_back(Event);
            }
            break;
    }
}

}  // namespace quillon
