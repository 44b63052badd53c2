#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/TestPlan.h"
#include "platform/LocalClock.h"
#include "run/files/DailyCsvFile.h"

namespace quillon {

// Everything one row of the log shows, taken at the log point.
struct TLogRow {
    TLocalTime Time;  // one reading of the local clock gives the date, the time and the day
    std::string CustomerStr;
    std::string RefNumStr;
    int32_t PSCount = 0;
    std::array<double, kRelayCount> TarV{};
    int32_t RelayOut = kAllRelaysOpen;  // bit i set: relay i open
    std::array<double, kRelayCount> Readings{};
    bool ReadingsMeasured = true;  // false when the tick's scan failed: no Read field is filled
    int32_t CountdownTotalSecs = 0;
    int32_t OverallLeftSecs = 0;
};

// The log's first line, without its line end: the names of its 22 fields.
extern const char* const kLogHeader;

// How the log's messages name it.
extern const TFileWords kLogFileWords;

// The day's CSV log in a folder: "Log yyyy.mm.dd.csv" and its header.
std::unique_ptr<TDailyCsvFile> MakeCsvLogFile(const std::string& Folder,
                                              TCsvFileOpener Open = CreateCsvFile);

// The Time field: "h:nn:ss", the hour without a leading zero.
std::string LogTimeText(const TLocalTime& Time);

// One row of the log without its line end; Date is the Date field as the locale writes it.
std::string LogRowLine(const TLogRow& Row, const std::string& Date);

}  // namespace quillon
