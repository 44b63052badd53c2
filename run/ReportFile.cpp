/*
 * Puts two kinds of work into the writer's row queue: marking where a run's rows begin, and
 * turning a finished run's report into files. Hand queues a report on the run's thread and Append
 * takes the oldest on the writer's, so each report handed in needs one row posted after it. Append
 * then asks the day's files which paths the run used since its start mark, adds their sizes and
 * digests, and writes the JSON before the PDF. Handed_ is the only member both threads change, and
 * Mutex_ guards it.
 */
#include "run/ReportFile.h"

#include <cstdio>
#include <filesystem>

#include "platform/DataFiles.h"
#include "support/Sha256.h"

namespace quillon {

TRowOutcome TRunStartMark::Append(const TLocalTime&, const std::string& Row) {
    std::string Error;
    // An empty row, like one that does not parse, begins with no earlier files.
    const std::optional<TJson> Seed = Row.empty() ? std::nullopt : TJson::Parse(Row, Error);
    Files_.BeginUse(Seed ? ReadRunFilePaths(*Seed) : TRunFilePaths{});
    return {true, std::nullopt};
}

TReportFile::TReportFile(std::string Folder, TRunDataFiles Files, TReportPdfWriter WritePdf)
    : Folder_(std::move(Folder)),
      Files_(Files),
      WritePdf_(std::move(WritePdf)),
      Words_{"run report", "run report", "Run report ", " written"} {}

void TReportFile::Hand(TRunReport Report) {
    const std::lock_guard Lock(Mutex_);
    Handed_.push_back(std::move(Report));
}

std::string TReportFile::FreeBaseName(const TLocalTime& Ended) const {
    char Stamp[64];
    std::snprintf(Stamp, sizeof Stamp, "Report %.4d.%.2d.%.2d %.2d.%.2d.%.2d", Ended.Year,
                  Ended.Month, Ended.Day, Ended.Hour, Ended.Minute, Ended.Second);
    const std::filesystem::path Folder(Folder_);
    std::error_code Error;
    for (int Suffix = 0;; ++Suffix) {
        const std::string Base =
            std::string(Stamp) + (Suffix == 0 ? "" : "_" + std::to_string(Suffix));
        // One file of a pair is enough to take the name, so a second report ending in the same
        // second gets _1. A lookup that fails counts as free, which ends the loop.
        if (!std::filesystem::exists(Folder / (Base + ".json"), Error) &&
            !std::filesystem::exists(Folder / (Base + ".pdf"), Error)) {
            return (Folder / Base).string();
        }
    }
}

void TReportFile::AddFiles(const char* Kind, const std::vector<std::string>& Paths,
                           TRunReport& Report) {
    for (const std::string& Path : Paths) {
        TReportedFile Reported{Kind, std::filesystem::path(Path).filename().string(), 0, ""};
        // A file without a digest stays listed, with 0 bytes and an empty hash.
        if (const std::optional<TFileDigest> Digest = FileDigest(Path)) {
            Reported.Bytes = Digest->Bytes;
            Reported.Sha256 = Digest->Sha256;
        }
        Report.Files.push_back(std::move(Reported));
    }
}

TRowOutcome TReportFile::Append(const TLocalTime&, const std::string&) {
    TRunReport Report;
    {
        // Held only while the report is taken, so Hand does not wait for digests and disk.
        const std::lock_guard Lock(Mutex_);
        if (Handed_.empty()) {
            return {true, std::nullopt};
        }
        Report = std::move(Handed_.front());
        Handed_.pop_front();
    }
    // Read now rather than in Hand, since rows queued before this one may have gone into another
    // day's file.
    const TRunFilePaths Used = Files_.Used();
    AddFiles("Log", Used.Log, Report);
    AddFiles("Events", Used.Events, Report);
    AddFiles("Stats", Used.Stats, Report);

    const std::string Base = FreeBaseName(Report.Ended);
    const std::string Name = std::filesystem::path(Base).filename().string();
    if (const std::string Failure = ReplaceFileContents(Base + ".json", ReportJson(Report).Text());
        !Failure.empty()) {
        return {false, TFileReport{"Error writing run report " + Name + ".json",
                                   "Error writing run report " + Base + ".json: " + Failure}};
    }
    if (WritePdf_) {
        // The JSON is already written and stays if this fails.
        if (const std::string Failure = WritePdf_(Report, Base + ".pdf"); !Failure.empty()) {
            return {false, TFileReport{"Error writing run report " + Name + ".pdf",
                                       "Error writing run report " + Base + ".pdf: " + Failure}};
        }
    }
    return {true, TFileReport{Name, Base + ".json" + (WritePdf_ ? ", " + Base + ".pdf" : "")}};
}

}  // namespace quillon
