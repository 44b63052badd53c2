#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/TrendBuckets.h"
#include "support/BenchWiring.h"

namespace quillon {

// One row of a statistics file as it was read: what each relay read over the log interval that
// ended at the row.
struct TStatsFileRow {
    int32_t Line = 0;       // in the file, from 1
    int32_t ClockSecs = 0;  // the Time field: seconds into the day
    int32_t RunSecs = 0;    // the Run Time field
    // Per relay: Count 0 where it read nothing in the interval or is not in use.
    std::array<TTrendSummary, kRelayCount> Relays{};
};

struct TStatsFileRead {
    std::vector<TStatsFileRow> Rows;
    // Rows passed over as no statistics row, and why the first of them was not:
    // "Line 7, field 5 "PS1 Max": "abc" is not a number."
    int32_t Unread = 0;
    std::string FirstUnread;
    // Empty when the text is a statistics file; otherwise why it is not, and no row was read.
    std::string Error;
};

// Reads the text of a statistics file: its header, then its rows. A row that does not read is
// passed over and counted, the others still read: a plot of the run shows what it can. Lines
// may end in CR LF or LF; empty lines are passed over; a last line without its line end is a
// row still being written, or a file cut short, and is left out.
TStatsFileRead ReadStatsFile(std::string_view Text);

}  // namespace quillon
