#include "run/files/JournalFile.h"

#include <filesystem>

#include "platform/DataFiles.h"

namespace quillon {

TJournalFile::TJournalFile(std::string Path, TRunDataFiles Files)
    : Path_(std::move(Path)),
      EventsPath_(JournalEventsPath(Path_)),
      Files_(Files),
      Words_{"run journal", "journal update", "Run journal ", " written again"} {}

void TJournalFile::Hand(TRunJournal Journal, std::vector<TRunEvent> NewEvents, bool Fresh) {
    const std::lock_guard Lock(Mutex_);
    if (!Handed_ || Fresh) {
        Handed_ = THanded{std::move(Journal), std::move(NewEvents), Fresh};
        return;
    }
    Handed_->Journal = std::move(Journal);
    Handed_->Events.insert(Handed_->Events.end(), NewEvents.begin(), NewEvents.end());
}

std::string TJournalFile::Write(TRunJournal& Journal) {
    Journal.LogFile = std::filesystem::path(Files_.Log.Path()).filename().string();
    Journal.EventsFile = std::filesystem::path(Files_.Events.Path()).filename().string();
    Journal.RunFiles = Files_.Used();
    const std::string Failure = ReplaceFileContents(Path_, JournalText(Journal));
    return Failure.empty() ? "" : "Error writing run journal " + Path_ + ": " + Failure;
}

void TJournalFile::Rewrite() {
    // A journal handed in whose row still waits behind this file's row goes first, so that
    // the run it names is on the disk before the row.
    std::optional<TRowOutcome> Written = WriteHanded();
    if (!Written && Last_) {
        Written = Outcome(Write(*Last_));
    }
    if (Written && Written->Report) {
        Pending_ = Written;
    }
}

TRowOutcome TJournalFile::Remove() {
    Last_.reset();
    Pending_.reset();
    std::error_code Error;
    std::filesystem::remove(EventsPath_, Error);
    if (!std::filesystem::remove(Path_, Error) && Error) {
        return Outcome("Error removing run journal " + Path_ + ": " + Error.message());
    }
    return Outcome("");
}

TRowOutcome TJournalFile::Append(const TLocalTime&, const std::string&) {
    std::optional<TRowOutcome> Written = WriteHanded();
    // What a rewrite between two rows had to say, unless this row has something newer.
    if ((!Written || !Written->Report) && Pending_) {
        Written = Pending_;
    }
    Pending_.reset();
    return Written.value_or(TRowOutcome{true, std::nullopt});
}

std::optional<TRowOutcome> TJournalFile::WriteHanded() {
    std::optional<THanded> Handed;
    {
        const std::lock_guard Lock(Mutex_);
        Handed.swap(Handed_);
    }
    if (!Handed) {
        return std::nullopt;
    }
    std::error_code Error;
    if (Handed->Fresh && !std::filesystem::remove(EventsPath_, Error) && Error) {
        return Outcome("Error removing run journal " + EventsPath_ + ": " + Error.message());
    }
    std::string Lines;
    for (const TRunEvent& Event : Handed->Events) {
        Lines += JournalEventLine(Event) + "\n";
    }
    if (!Lines.empty()) {
        if (const std::string Failure = AppendFileContents(EventsPath_, Lines); !Failure.empty()) {
            // The events stay to be tried again with the next update, unless a new run's
            // journal has come meanwhile.
            const std::lock_guard Lock(Mutex_);
            if (!Handed_) {
                Handed_ = THanded{Handed->Journal, {}, false};
            }
            if (!Handed_->Fresh) {
                Handed_->Events.insert(Handed_->Events.begin(), Handed->Events.begin(),
                                       Handed->Events.end());
            }
            return Outcome("Error writing run journal " + EventsPath_ + ": " + Failure);
        }
    }
    Last_ = std::move(Handed->Journal);
    return Outcome(Write(*Last_));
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
