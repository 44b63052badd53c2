#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/TestPlan.h"
#include "platform/LocalClock.h"
#include "support/DFileStreams.h"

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
    int32_t CountdownTotalSecs = 0;
    int32_t OverallLeftSecs = 0;
};

// The user's short date for a day (the locale's pattern and separator).
using TShortDateFormatter = std::function<std::string(int32_t Year, int32_t Month, int32_t Day)>;

// The day's CSV log in one folder: one file per day and program start, kept open between
// rows and closed when the log is destroyed.
class TCsvLog {
  public:
    TCsvLog(std::string Folder, TShortDateFormatter ShortDate);

    // Appends one row, beginning today's file first when there is none. Returns the text
    // for the status line when something failed; the row is then lost.
    std::optional<std::string> WriteLogRow(const TLogRow& Row);

  private:
    std::optional<std::string> BeginDayFile(const TLocalTime& Time);
    std::optional<std::string> AppendRow(const TLogRow& Row);

    std::string Folder_;
    TShortDateFormatter ShortDate_;
    std::unique_ptr<TDFileStream> LogFile_;
    int32_t LogDate_ = 0;  // days since 30 Dec 1899; 0 is never today
};

}  // namespace quillon
