#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/TestPlan.h"
#include "run/record/RunRecord.h"
#include "support/BenchWiring.h"

namespace quillon {

// Readings of one relay taken together: how many, their extremes, their mean and spread. The
// mean and spread are updated a reading at a time (Welford), so they stay exact over the
// millions of readings of a long run.
struct TReadingStats {
    int64_t Count = 0;
    double Min = 0;
    double Max = 0;
    double Mean = 0;
    double SquaredDeviations = 0;  // the sum of each reading's squared distance from the mean

    void Add(double Reading);
    // The readings' standard deviation (of the readings themselves, not of a sample's
    // population); 0 for fewer than two.
    double StdDev() const;
    bool operator==(const TReadingStats&) const = default;
};

using TRelayStats = std::array<TReadingStats, kRelayCount>;

// The most events a tally keeps of a run, and of those the most device errors and recoveries:
// a board that fails and recovers again and again would otherwise fill the journal and the
// report. The events file keeps them all.
inline constexpr size_t kMostTallyEvents = 1000;
inline constexpr size_t kMostTallyDeviceEvents = 50;

// What a run's tally has kept since its start: its relays' readings, for the whole run and
// since its last log row, their switches and the plan's switches the relay board missed, and
// its events from its start to its end, both included, with the interruption a run gone on with
// came back from.
struct TTallyState {
    TRelayStats Stats;
    TRelayStats Interval;
    std::array<int64_t, kRelayCount> Switches{};
    // Relay words the plan asked for that never reached the board: their writes failed until
    // the plan had moved on, or the run ended.
    int64_t MissedSwitches = 0;
    std::vector<TRunEvent> Events;
    // The run's events left out of Events to keep it bounded.
    int64_t EventsLeftOut = 0;
};

// What a run's report and its statistics file tell of the relays, kept from the run's start:
// the readings the run compared, per log interval and for the whole run, each relay's
// switches, and the run's events between its start and its end.
class TRunTally final : public TRunRecord {
  public:
    // The readings a tick compared, with the relays Wanted (bit clear: closed): a closed
    // relay's reading is counted when it is a number; a reading that is none has halted the
    // run, which the events tell.
    void Readings(const std::array<double, kChannelCount>& Readings, uint16_t Wanted);
    // The relay word changed From To: each relay that changed switched once.
    void Switched(int32_t From, int32_t To);
    // A relay word the plan asked for never reached the board.
    void MissedSwitch() { ++State_.MissedSwitches; }

    // The statistics since the previous log row, begun afresh for the next.
    TRelayStats TakeInterval();
    const TTallyState& State() const { return State_; }
    // The state without its events, which only grow: what a journal update copies.
    TTallyState Counts() const;
    // Goes on from a tally the program's end interrupted, as its run does.
    void Restore(TTallyState State);

    // A start begins the tally afresh; the run's other events are kept. An interruption, told
    // before its run's tally is restored, joins the run's events with the restore.
    void Record(const TRunEvent& Event) override;

  private:
    void Keep(const TRunEvent& Event);

    TTallyState State_;
    std::optional<TRunEvent> Interruption_;
    size_t DeviceEvents_ = 0;  // device errors and recoveries among State_.Events
};

}  // namespace quillon
