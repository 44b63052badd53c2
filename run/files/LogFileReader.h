#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/BenchWiring.h"

namespace quillon {

// One row of a log file as it was read.
struct TLogFileRow {
    int32_t Line = 0;       // in the file, from 1
    int32_t ClockSecs = 0;  // the Time field: seconds into the day
    int32_t RunSecs = 0;    // Time Set less Time Left: the run's time at the row
    // Per relay: none where the field is empty (a relay not in use; no reading where the
    // scan failed). Set is 0 for a relay open at the row.
    std::array<std::optional<double>, kRelayCount> Set{};
    std::array<std::optional<double>, kRelayCount> Read{};
};

struct TLogFileRead {
    std::vector<TLogFileRow> Rows;
    // Empty when the text is a log; otherwise why it is not, naming the line and the field:
    // "Line 7, field 6 "PS1 Read": "abc" is not a number."
    std::string Error;
};

// Reads the text of a log file: the header, then its rows. Lines may end in CR LF or LF; empty
// lines are passed over. A last line without its line end that does not read as a row is a
// row still being written: it is left out.
TLogFileRead ReadLogFile(std::string_view Text);

}  // namespace quillon
