#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/TestPlan.h"
#include "model/TrendData.h"
#include "platform/LocalClock.h"
#include "support/BenchWiring.h"

namespace quillon {

// Where the run's trend goes beside memory, to outlast the program: the run's store.
class TTrendSink {
  public:
    // A run's trend begins, or goes on after an interruption: its plan and its start.
    virtual void TrendBegun(const TTestPlan& Plan, const TLocalTime& Started) = 0;
    // Each second's readings of the relays in use once the second is over.
    virtual void TrendSecond(int64_t Second,
                             const std::array<TTrendSummary, kRelayCount>& Summaries) = 0;
    virtual void TrendMark(const TTrendMark& Mark) = 0;
    // The trend a run gone on with kept before its interruption; none when there is none, or
    // when it cannot be read, which the sink then tells.
    virtual std::optional<TTrendData> TrendBefore() = 0;
    // Where the run's trend can let its older seconds go; none while there is nowhere.
    virtual std::shared_ptr<const TTrendArchive> TrendArchive() = 0;

  protected:
    ~TTrendSink() = default;
};

}  // namespace quillon
