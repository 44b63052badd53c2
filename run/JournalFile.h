#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "run/RunDataFiles.h"
#include "run/RunJournal.h"
#include "run/WriterFile.h"

namespace quillon {

// The run journal as one of the writer's files: a row writes the journal handed in last, made
// into its text on the writer's thread and completed with the files the run's rows go into now
// and went into, and replaces the file whole; an empty row removes the file, as a run that
// ended needs none.
class TJournalFile final : public TWriterFile {
  public:
    // Files are the same writer's, so their names are read on its thread.
    TJournalFile(std::string Path, TRunDataFiles Files);

    // The journal for the next row to write; from the run's thread. A newer one replaces it.
    void Hand(TRunJournal Journal);

    TRowOutcome Append(const TLocalTime& Time, const std::string& Row) override;
    const TFileWords& Words() const override { return Words_; }
    bool LatestOnly() const override { return true; }

  private:
    TRowOutcome Outcome(const std::string& Failure);

    std::string Path_;
    TRunDataFiles Files_;
    TFileWords Words_;
    bool Failing_ = false;
    std::mutex Mutex_;
    std::optional<TRunJournal> Handed_;
};

}  // namespace quillon
