#pragma once

#include <vector>

#include "model/TrendData.h"
#include "run/files/LogFileReader.h"

namespace quillon {

// A log's rows as a trend, at the log's resolution: each row's readings at its run time, for
// the relays closed at the row (Set not 0), with Set as the lane's target; the log holds no
// tolerance, so no band is judged. Where the run time falls back (a Reset, or the next run in
// the same file) the rows go on after those before them, and a mark says so. Every row is
// joined to the next in its lane, however far apart.
TTrendData LogTrend(const std::vector<TLogFileRow>& Rows);

}  // namespace quillon
