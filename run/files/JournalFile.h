#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "run/files/RunDataFiles.h"
#include "run/files/WriterFile.h"
#include "run/record/RunJournal.h"

namespace quillon {

// The run journal as one of the writer's files: a row writes the journal handed in last, made
// into its text on the writer's thread and completed with the names of the files the run's
// rows go into now and went into, and replaces the file whole; the run's events handed in with
// it are first appended to the journal's events file.
class TJournalFile final : public TWriterFile {
  public:
    // Files are the same writer's, so their names are read on its thread.
    TJournalFile(std::string Path, TRunDataFiles Files);

    // The journal for the next row to write, and the run's events since the last one handed
    // in; Fresh when those are all of them, the events file begun anew. From the run's thread.
    // A newer journal replaces one not yet written; their events add up.
    void Hand(TRunJournal Journal, std::vector<TRunEvent> NewEvents, bool Fresh);

    // From the writer's thread, when a file is to take its first row of the run: writes the
    // journal handed in, or else the one last written again, with the files' names as they
    // are now.
    void Rewrite();

    TRowOutcome Append(const TLocalTime& Time, const std::string& Row) override;
    const TFileWords& Words() const override { return Words_; }
    bool LatestOnly() const override { return true; }

    // Removes both files, as a run that ended needs none; from the writer's thread.
    TRowOutcome Remove();

  private:
    struct THanded {
        TRunJournal Journal;
        std::vector<TRunEvent> Events;
        bool Fresh = false;
    };
    // The journal handed in last, its events appended to the events file first; none when
    // none was handed in.
    std::optional<TRowOutcome> WriteHanded();
    // The journal completed with the files' names, into its file; why not when it failed.
    std::string Write(TRunJournal& Journal);
    TRowOutcome Outcome(const std::string& Failure);

    std::string Path_;
    std::string EventsPath_;
    TRunDataFiles Files_;
    TFileWords Words_;
    bool Failing_ = false;
    std::optional<TRunJournal> Last_;  // the writer's: the journal in the file now
    // What a rewrite between two of its rows had to say, for the next row to report.
    std::optional<TRowOutcome> Pending_;
    std::mutex Mutex_;
    std::optional<THanded> Handed_;
};

// The end of a run's journal as one of the writer's files, apart from the journal's own rows so
// that a journal still queued before it is written all the same: each row removes the journal.
class TJournalEnd final : public TWriterFile {
  public:
    explicit TJournalEnd(TJournalFile& Journal) : Journal_(Journal) {}

    TRowOutcome Append(const TLocalTime&, const std::string&) override { return Journal_.Remove(); }
    const TFileWords& Words() const override { return Journal_.Words(); }
    bool RowsCount() const override { return false; }

  private:
    TJournalFile& Journal_;
};

}  // namespace quillon
