/*
 * Gathers a run's relay readings, switch counts and events into one state as the run goes on. A
 * reading goes into two sets of statistics, one for the whole run and one that starts over
 * whenever it is taken. Events pass through one bounded gate, whether they arrive live or wait for
 * a restore. An interruption must be recorded before Restore and a start clears everything, so the
 * order of calls matters.
 */
#include "run/record/RunTally.h"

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
    // Delta uses the mean before this reading, the product below the mean after it. Readings 2
    // then 4 move the mean from 2 to 3 and add 2 * 1 = 2, so StdDev gives sqrt(2 / 2) = 1.
    const double Delta = Reading - Mean;
    Mean += Delta / static_cast<double>(Count);
    SquaredDeviations += Delta * (Reading - Mean);
}

double TReadingStats::StdDev() const {
    return Count < 2 ? 0 : std::sqrt(SquaredDeviations / static_cast<double>(Count));
}

namespace {

bool DeviceEvent(const TRunEvent& Event) {
    return Event.Kind == reDeviceError || Event.Kind == reDeviceOK;
}

}  // namespace

void TRunTally::Readings(const std::array<double, kChannelCount>& Readings, uint16_t Wanted) {
    for (int32_t i = 0; i < kRelayCount; ++i) {
        // A single NaN or infinity would spoil the running mean for good.
        if ((Wanted & (1u << i)) == 0 && std::isfinite(Readings[i])) {
            State_.Interval[i].Add(Readings[i]);
            State_.Stats[i].Add(Readings[i]);
        }
    }
}

void TRunTally::Switched(int32_t From, int32_t To) {
    for (int32_t i = 0; i < kRelayCount; ++i) {
        // XOR leaves the changed bits: from 0101 to 0110 gives 0011, so relays 0 and 1 count.
        if (((From ^ To) & (1 << i)) != 0) {
            ++State_.Switches[i];
        }
    }
}

TRelayStats TRunTally::TakeInterval() {
    return std::exchange(State_.Interval, TRelayStats{});
}

TTallyState TRunTally::Counts() const {
    TTallyState Counts;
    Counts.Stats = State_.Stats;
    Counts.Interval = State_.Interval;
    Counts.Switches = State_.Switches;
    Counts.MissedSwitches = State_.MissedSwitches;
    Counts.EventsLeftOut = State_.EventsLeftOut;
    return Counts;
}

void TRunTally::Restore(TTallyState State) {
    State_ = std::move(State);
    // The count is not part of the state, so it is rebuilt before Keep tests it below.
    DeviceEvents_ =
        static_cast<size_t>(std::count_if(State_.Events.begin(), State_.Events.end(), DeviceEvent));
    if (Interruption_) {
        Keep(*Interruption_);
        Interruption_.reset();
    }
}

void TRunTally::Keep(const TRunEvent& Event) {
    if (State_.Events.size() >= kMostTallyEvents ||
        (DeviceEvent(Event) && DeviceEvents_ >= kMostTallyDeviceEvents)) {
        ++State_.EventsLeftOut;
        return;
    }
    DeviceEvents_ += DeviceEvent(Event) ? 1 : 0;
    State_.Events.push_back(Event);
}

void TRunTally::Record(const TRunEvent& Event) {
    switch (Event.Kind) {
        case reStarted:
            State_ = TTallyState{};
            DeviceEvents_ = 0;
            Interruption_.reset();
            Keep(Event);
            break;
        case reInterrupted:
            // Told outside the run, before the journal's tally comes back: kept for it.
            Interruption_ = Event;
            break;
        case reInterruptedDiscarded:
            Interruption_.reset();
            break;
        default:
            // Outside a run (a tare, a detection) nothing belongs to a run's story.
            if (Event.RunSecs) {
                Keep(Event);
            }
            break;
    }
}

}  // namespace quillon
