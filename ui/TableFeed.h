#pragma once

#include <QLocale>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>

#include "model/TestPlan.h"
#include "support/BenchWiring.h"
#include "ui/TimingTableTexts.h"

namespace quillon {

// Everything the table's texts are made from but the relays' names, which never change: equal
// inputs give equal texts.
struct TTableInputs {
    int32_t PSCount = 0;
    int32_t RepeatCycleSecs = 0;
    bool RunActive = false;
    std::array<std::pair<int32_t, int32_t>, kRelayCount> Edges{};  // On, Off of relays in use
    // Of relays in use, during a run.
    std::optional<std::array<double, kRelayCount>> Readings;

    bool operator==(const TTableInputs&) const = default;
};

TTableInputs TableInputs(const TTestPlan& plan, bool runActive, const TMeasuredVolts& readings);

// What the window hands the timing table. A run's readings are new at every tick, but each
// change of the table on screen costs a frame through the window system, several times the
// drawing itself: they are taken at most once per refresh period. The first tick of a run
// takes them at once, and so does every change between running and halted, so the table
// shows the readings a fault report speaks of. Texts are made only when their inputs changed,
// since the window asks at every tick.
class TTableFeed {
  public:
    TTableFeed() = default;
    // refreshTicks: the refresh period in counts of the performance counter.
    explicit TTableFeed(int64_t refreshTicks) : RefreshTicks_(refreshTicks) {}

    // The texts to show, or nothing when they would be those handed out last. now is the
    // counter, read only during a run.
    std::optional<TTableTexts> Request(const TTestPlan& plan, bool runActive, bool halted,
                                       const TMeasuredVolts& readings, int64_t now,
                                       const QLocale& locale);

  private:
    int64_t RefreshTicks_ = 0;
    int64_t ReadingsDue_ = INT64_MIN;
    bool Halted_ = false;      // as when the readings were last taken
    TMeasuredVolts Readings_;  // as last taken
    std::optional<TTableInputs> Handed_;
};

}  // namespace quillon
