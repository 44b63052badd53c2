#pragma once

#include <string>

#include "run/files/StatsTrend.h"
#include "run/record/RunReport.h"

namespace quillon {

// The trend a report's plots are drawn from.
struct TReportTrend {
    TStatsTrend Trend;
    // From the run's store, each second of it; else from its statistics rows.
    bool FromStore = false;
    // Why the store the report names was not used; empty when it was, or it names none.
    std::string StoreFault;
};

// The run's store when the report names one beside it, in Folder, that still holds what the
// report says (its size and SHA-256) and reads whole: every second of the run, its marks at
// full precision, whatever interrupted it. Else its statistics rows, as ReadStatsTrend reads them.
TReportTrend ReadReportTrend(const TRunReport& Report, const std::string& Folder);

}  // namespace quillon
