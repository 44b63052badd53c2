/*
 * Turns the values of one log point into a CSV row whose fields follow the order of kLogHeader,
 * and sets up the daily file that takes such rows.
 */
#include "run/files/CsvLog.h"

#include <cstdio>

#include "platform/FileText.h"
#include "support/TheseUtils.h"

namespace quillon {

const char* const kLogHeader =
    "\"Date\",\"Time\",\"Customer\",\"Reference Number\",\"PS1 Set\",\"PS1 Read\",\"PS2 Set\","
    "\"PS2 Read\",\"PS3 Set\",\"PS3 Read\",\"PS4 Set\",\"PS4 Read\",\"PS5 Set\",\"PS5 Read\","
    "\"PS6 Set\",\"PS6 Read\",\"PS7 Set\",\"PS7 Read\",\"PS8 Set\",\"PS8 Read\",\"Time Set\","
    "\"Time Left\"";

const TFileWords kLogFileWords{"log file", "log row", "Logging resumed in ", ""};

std::string LogTimeText(const TLocalTime& Time) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%d:%.2d:%.2d", Time.Hour, Time.Minute, Time.Second);
    return Text;
}

std::unique_ptr<TDailyCsvFile> MakeCsvLogFile(const std::string& Folder, TCsvFileOpener Open) {
    return std::make_unique<TDailyCsvFile>(Folder, "Log", kLogHeader, kLogFileWords,
                                           std::move(Open));
}

std::string LogRowLine(const TLogRow& Row, const std::string& Date) {
    std::string Line = Date + "," + LogTimeText(Row.Time) + "," +
                       CsvQuoted(FileText(Row.CustomerStr)) + "," +
                       CsvQuoted(FileText(Row.RefNumStr));
    // Both commas are written for every relay, even past PSCount, so the two times at the end stay
    // under their headings.
    for (int32_t i = 0; i < kRelayCount; ++i) {
        Line += ",";
        if (i < Row.PSCount) {
            // An open relay's Set field is 0 whatever its target: with RelayOut 5, bits 0 and 2,
            // that is PS1 and PS3.
            const bool Open = (Row.RelayOut & (1 << i)) != 0;
            Line += Open ? "0" : FloatToDecStr(2, Row.TarV[i]);
        }
        Line += ",";
        // A failed scan leaves the field empty, which keeps it apart from a reading of 0.00.
        if (i < Row.PSCount && Row.ReadingsMeasured) {
            Line += FloatToDecStr(2, Row.Readings[i]);
        }
    }
    return Line + "," + SecsToStr(Row.CountdownTotalSecs, sfFull) + "," +
           SecsToStr(Row.OverallLeftSecs, sfFull);
}

}  // namespace quillon
