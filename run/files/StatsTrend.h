#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/TrendData.h"
#include "run/files/StatsFileReader.h"
#include "run/record/RunReport.h"

namespace quillon {

// A run's trend as its statistics files keep it, for the report's plots.
struct TStatsTrend {
    // A lane per relay in use with its band, each of the run's rows as an interval's summary at
    // its run time, and the halts, pauses, resumes, resets, device errors and interruptions of
    // the report's events as marks. Time goes on over a Reset, as the trend window's does.
    TTrendData Data;
    // The run's rows read, and its readings since the last row when its tally holds any.
    int64_t Rows = 0;
    // The run's end in the trend's time: its run time and the time each Reset set back.
    double EndSecs = 0;
    // What could not be read or vouched for, a line each: "Stats 2027.01.02.csv: missing".
    std::vector<std::string> Missing;
};

// A day's statistics file is read this far at most: a day of rows a second of eight relays
// takes a tenth of it.
inline constexpr size_t kMostStatsFileBytes = size_t{256} << 20;

// The rows of one statistics file that belong to the run: those whose moment (Day, the file's
// day as yyyy.mm.dd, and the row's time) lies from the run's start to its end. A day's file
// holds the other runs of the day too.
std::vector<TStatsFileRow> RunRows(const TRunReport& Report, const TLocalTime& Day,
                                   const std::vector<TStatsFileRow>& Rows);

// Reads the statistics files the report names, beside it in Folder, each as far as the report
// says it went (its first Bytes, checked by their SHA-256), into the run's trend, and the
// tally's readings since the last row after them. A file that is missing, cut short or changed
// gives what it still holds, and says so.
TStatsTrend ReadStatsTrend(const TRunReport& Report, const std::string& Folder);

}  // namespace quillon
