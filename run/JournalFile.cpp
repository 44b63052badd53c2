#include "run/JournalFile.h"

#include <filesystem>

#include "platform/DataFiles.h"
#include "support/JsonText.h"

namespace quillon {

TJournalFile::TJournalFile(std::string Path, const TDailyCsvFile& Log, const TDailyCsvFile& Events)
    : Path_(std::move(Path)),
      Log_(Log),
      Events_(Events),
      Words_{"run journal", "journal update", "Run journal ", " written again"} {}

TRowOutcome TJournalFile::Append(const TLocalTime&, const std::string& Row) {
    if (Row.empty()) {
        std::error_code Error;
        if (!std::filesystem::remove(Path_, Error) && Error) {
            return Outcome("Error removing run journal " + Path_ + ": " + Error.message());
        }
        return Outcome("");
    }
    std::string Error;
    std::optional<TJson> Journal = TJson::Parse(Row, Error);
    if (!Journal) {
        return Outcome("Error writing run journal " + Path_ + ": " + Error);
    }
    Journal->Set("LogFile", Log_.Path()).Set("EventsFile", Events_.Path());
    const std::string Failure = ReplaceFileContents(Path_, Journal->Text());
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
