#pragma once

#include <optional>
#include <string>

#include "platform/LocalClock.h"

namespace quillon {

// What a file has to say: Text names its files by their names alone, for the status
// line; Detail by their whole paths, for the tooltip and the events file.
struct TFileReport {
    std::string Text;
    std::string Detail;
    bool operator==(const TFileReport&) const = default;
};

// What became of one row: whether it went into the file, and what there is to say.
struct TRowOutcome {
    bool Written = false;
    std::optional<TFileReport> Report;
};

// How a file's messages name it and its rows: "log file", "log row", and how its rows going
// in again after failures are told, around the file's name: "Logging resumed in " and "".
struct TFileWords {
    std::string Noun;
    std::string RowNoun;
    std::string ResumedBefore;
    std::string ResumedAfter;
};

// One file the run's writer writes, a row at a time: a day's CSV file, or the run journal.
class TWriterFile {
  public:
    virtual ~TWriterFile() = default;
    // Writes one row of Time's moment: whether it went in, and what there is to say.
    virtual TRowOutcome Append(const TLocalTime& Time, const std::string& Row) = 0;
    virtual const TFileWords& Words() const = 0;
    // Each row stands for the file's whole state, as the run journal's does: a row still
    // queued when a newer one comes is dropped, and none is counted as a lost row.
    virtual bool LatestOnly() const { return false; }
    // Whether a row that could not be written is a row lost, as a data file's is.
    virtual bool RowsCount() const { return !LatestOnly(); }
};

}  // namespace quillon
