#pragma once

#include <string>

#include "run/DailyCsvFile.h"
#include "run/WriterFile.h"

namespace quillon {

// The run journal as one of the writer's files: each row is a journal's text, which replaces
// the file whole, completed with the names of the log and events files the run's rows go into
// now; an empty row removes the file, as a run that ended needs none.
class TJournalFile final : public TWriterFile {
  public:
    // Log and Events are files of the same writer, so their names are read on its thread.
    TJournalFile(std::string Path, const TDailyCsvFile& Log, const TDailyCsvFile& Events);

    TRowOutcome Append(const TLocalTime& Time, const std::string& Row) override;
    const TFileWords& Words() const override { return Words_; }
    bool LatestOnly() const override { return true; }

  private:
    TRowOutcome Outcome(const std::string& Failure);

    std::string Path_;
    const TDailyCsvFile& Log_;
    const TDailyCsvFile& Events_;
    TFileWords Words_;
    bool Failing_ = false;
};

}  // namespace quillon
