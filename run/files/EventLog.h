#pragma once

#include <memory>
#include <string>

#include "run/files/DailyCsvFile.h"
#include "run/record/RunRecord.h"

namespace quillon {

// How the events file's messages name it, apart from the log's.
extern const TFileWords kEventsFileWords;

// The day's events file in a folder beside the log: "Events yyyy.mm.dd.csv" and its header.
std::unique_ptr<TDailyCsvFile> MakeEventsFile(const std::string& Folder,
                                              TCsvFileOpener Open = CreateCsvFile);

// One row of the events file without its line end: Date (the log's Date field, as the locale
// writes it), Time, Run Time, Cycles Completed, Event, Relay, Detail. The texts are quoted and
// kept on one line.
std::string EventRowLine(const TRunEvent& Event, const std::string& Date);

// A text on one line: each line break, CR LF or lone, becomes one blank.
std::string OneLine(const std::string& Text);

}  // namespace quillon
