#pragma once

#include <memory>
#include <string>

#include "platform/LocalClock.h"
#include "run/files/DailyCsvFile.h"
#include "run/record/RunTally.h"

namespace quillon {

// The statistics file's first line, without its line end: Date, Time and Run Time, then each
// relay's Min, Max, Mean and Count.
extern const char* const kStatsHeader;

// How the statistics file's messages name it.
extern const TFileWords kStatsFileWords;

// The day's statistics file beside the log: "Stats yyyy.mm.dd.csv" and its header.
std::unique_ptr<TDailyCsvFile> MakeStatsFile(const std::string& Folder,
                                             TCsvFileOpener Open = CreateCsvFile);

// One row of the statistics file without its line end, beside the log row of the same moment:
// for each relay in use the readings compared since the previous row. A relay with none has
// its count 0 and no extremes or mean; a relay not in use has empty fields.
std::string StatsRowLine(const TLocalTime& Time, const std::string& Date, double RunSecs,
                         int32_t PSCount, const TRelayStats& Interval);

}  // namespace quillon
