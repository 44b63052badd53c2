/*
 * Defines how the statistics file looks: its header, its rows and the words its messages use.
 * MakeStatsFile hands the header and the words to a TDailyCsvFile, and StatsRowLine builds the
 * text of one row. The row's fields must keep the header's order and number, as ReadStatsFile
 * matches the header exactly and counts the fields of each row.
 */
#include "run/files/StatsLog.h"

#include <cmath>

#include "run/files/CsvLog.h"
#include "support/TheseUtils.h"

namespace quillon {

const char* const kStatsHeader =
    "\"Date\",\"Time\",\"Run Time\","
    "\"PS1 Min\",\"PS1 Max\",\"PS1 Mean\",\"PS1 Count\","
    "\"PS2 Min\",\"PS2 Max\",\"PS2 Mean\",\"PS2 Count\","
    "\"PS3 Min\",\"PS3 Max\",\"PS3 Mean\",\"PS3 Count\","
    "\"PS4 Min\",\"PS4 Max\",\"PS4 Mean\",\"PS4 Count\","
    "\"PS5 Min\",\"PS5 Max\",\"PS5 Mean\",\"PS5 Count\","
    "\"PS6 Min\",\"PS6 Max\",\"PS6 Mean\",\"PS6 Count\","
    "\"PS7 Min\",\"PS7 Max\",\"PS7 Mean\",\"PS7 Count\","
    "\"PS8 Min\",\"PS8 Max\",\"PS8 Mean\",\"PS8 Count\"";

const TFileWords kStatsFileWords{"statistics file", "statistics row",
                                 "Statistics written again in ", ""};

std::unique_ptr<TDailyCsvFile> MakeStatsFile(const std::string& Folder, TCsvFileOpener Open) {
    return std::make_unique<TDailyCsvFile>(Folder, "Stats", kStatsHeader, kStatsFileWords,
                                           std::move(Open));
}

std::string StatsRowLine(const TLocalTime& Time, const std::string& Date, double RunSecs,
                         int32_t PSCount, const TRelayStats& Interval) {
    // The run time is cut to whole seconds: 61.9 is written as 61 is.
    std::string Line = Date + "," + LogTimeText(Time) + "," +
                       SecsToStr(static_cast<int32_t>(std::floor(RunSecs)), sfFull);
    for (int32_t i = 0; i < kRelayCount; ++i) {
        const TReadingStats& Stats = Interval[i];
        // Each relay's text brings its own leading commas, so ",,,," is four empty fields and
        // ",,,,0" three empty ones and a count of 0.
        if (i >= PSCount) {
            Line += ",,,,";
        } else if (Stats.Count == 0) {
            Line += ",,,,0";
        } else {
            Line += "," + FloatToDecStr(3, Stats.Min) + "," + FloatToDecStr(3, Stats.Max) + "," +
                    FloatToDecStr(3, Stats.Mean) + "," + std::to_string(Stats.Count);
        }
    }
    return Line;
}

}  // namespace quillon
