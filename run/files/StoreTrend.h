#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/TestPlan.h"
#include "model/TrendData.h"
#include "platform/LocalClock.h"

namespace quillon {

// A run's trend as its store keeps it.
struct TStoreTrend {
    // A lane per relay of the store's plan with its band, each second's readings and the
    // run's marks.
    TTrendData Data;
    TTestPlan Plan;
    std::optional<TLocalTime> Started;
    // The seconds read.
    int64_t Seconds = 0;
    // Why the store was refused; then Data holds nothing.
    std::string Fault;
};

// The word a mark kind is stored as: "halt", "pause", "resume", "reset", "device-error", "end".
const char* StoreMarkWord(TTrendMarkKind Kind);

// Reads the store at Path into a trend; Recent says whether the trend goes on taking ticks (a
// run gone on with) or is only looked at. With Archive, the trend keeps only the latest hours of
// its finest levels in memory as it reads, and reads the rest from Archive when shown.
TStoreTrend ReadStoreTrend(const std::string& Path, bool Recent,
                           std::shared_ptr<const TTrendArchive> Archive = nullptr);

}  // namespace quillon
