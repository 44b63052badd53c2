/*
 * Formats a run's events as CSV rows in the field order of kHeader, and sets up the daily file
 * that takes them.
 */
#include "run/files/EventLog.h"

#include "run/files/CsvLog.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

const char* const kHeader =
    "\"Date\",\"Time\",\"Run Time\",\"Cycles Completed\",\"Event\",\"Relay\",\"Detail\"";

}  // namespace

const TFileWords kEventsFileWords{"events file", "events row", "Events file ", " resumed"};

std::unique_ptr<TDailyCsvFile> MakeEventsFile(const std::string& Folder, TCsvFileOpener Open) {
    return std::make_unique<TDailyCsvFile>(Folder, "Events", kHeader, kEventsFileWords,
                                           std::move(Open));
}

std::string EventRowLine(const TRunEvent& Event, const std::string& Date) {
    std::string Line = Date + "," + LogTimeText(Event.Time) + ",";
    if (Event.RunSecs) {
        Line += SecsToStr(*Event.RunSecs, sfFull) + "," + std::to_string(Event.CyclesDone);
    } else {
        // An event without a run time leaves Run Time and Cycles Completed both empty: with the
        // commas before and after, the row reads Date,Time,,,"Event".
        Line += ",";
    }
    return Line + "," + CsvQuoted(EventName(Event.Kind)) + "," + CsvQuoted(OneLine(Event.Relay)) +
           "," + CsvQuoted(OneLine(Event.Detail));
}

std::string OneLine(const std::string& Text) {
    std::string Result;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\r' || Text[i] == '\n') {
            Result += ' ';
            // Skips the LF of a CR LF pair, so "a\r\nb" becomes "a b" with one blank, while two
            // lone LFs give two.
            if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
                ++i;
            }
        } else {
            Result += Text[i];
        }
    }
    return Result;
}

}  // namespace quillon
