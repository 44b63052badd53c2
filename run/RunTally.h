#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/TestPlan.h"
#include "run/RunRecord.h"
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

// What a run's tally has kept since its start: its relays' readings and switches, and its
// events between its start and its end, neither included.
struct TTallyState {
    TRelayStats Stats;
    std::array<int64_t, kRelayCount> Switches{};
    std::vector<TRunEvent> Events;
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

    // The statistics since the previous log row, begun afresh for the next.
    TRelayStats TakeInterval();
    const TTallyState& State() const { return State_; }
    // Goes on from a tally the program's end interrupted, as its run does.
    void Restore(TTallyState State);

    // A start begins the tally afresh; the run's other events are kept.
    void Record(const TRunEvent& Event) override;

  private:
    TRelayStats Interval_;
    TTallyState State_;
};

}  // namespace quillon
