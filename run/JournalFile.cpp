/*
 * Keeps the run journal on the disk from two sides: the run's thread leaves the newest journal
 * with Hand, and the writer's thread picks it up in Append. Only that handover is locked. Outcome
 * turns each result into a report where there is something to tell.
 */
#include "run/JournalFile.h"

#include <filesystem>

#include "platform/DataFiles.h"

namespace quillon {

TJournalFile::TJournalFile(std::string Path, TRunDataFiles Files)
    : Path_(std::move(Path)),
      Files_(Files),
      Words_{"run journal", "journal update", "Run journal ", " written again"} {}

void TJournalFile::Hand(TRunJournal Journal) {
    const std::lock_guard Lock(Mutex_);
    Handed_ = std::move(Journal);
}

TRowOutcome TJournalFile::Append(const TLocalTime&, const std::string& Row) {
    if (Row.empty()) {
        std::error_code Error;
        // A file that is already gone gives false without an error and counts as removed.
        if (!std::filesystem::remove(Path_, Error) && Error) {
            return Outcome("Error removing run journal " + Path_ + ": " + Error.message());
        }
        return Outcome("");
    }
    std::optional<TRunJournal> Journal;
    {
        const std::lock_guard Lock(Mutex_);
        // Swapping takes the journal and leaves none, so the slow write runs unlocked and Hand
        // need not wait for it.
        Journal.swap(Handed_);
    }
    // An earlier row may already have written the newer journal: when two are handed in before the
    // first row runs, that row writes the second and the next row finds none.
    if (!Journal) {
        return {true, std::nullopt};
    }
    Journal->LogFile = Files_.Log.Path();
    Journal->EventsFile = Files_.Events.Path();
    Journal->RunFiles = Files_.Used();
    const std::string Failure = ReplaceFileContents(Path_, JournalText(*Journal));
    return Outcome(Failure.empty() ? "" : "Error writing run journal " + Path_ + ": " + Failure);
}

TRowOutcome TJournalFile::Outcome(const std::string& Failure) {
    if (!Failure.empty()) {
        Failing_ = true;
        return {false, TFileReport{Failure, Failure}};
    }
    // One that works again after failures is told, so the status line does not go on saying
    // the journal fails.
    if (Failing_) {
        Failing_ = false;
        return {true, TFileReport{Words_.ResumedBefore + Path_ + Words_.ResumedAfter,
                                  Words_.ResumedBefore + Path_ + Words_.ResumedAfter}};
    }
    return {true, std::nullopt};
}

}  // namespace quillon
