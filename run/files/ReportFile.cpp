/*
 * Makes the files of a run known at its start and writes its report at its end, both as rows in
 * the writer's queue. TRunStartMark begins the use of the run's files through its TRunDataFiles;
 * TReportFile later asks its own for the names used, adds each file's size and digest to the
 * report and writes it as JSON and, given a PDF writer, as PDF. The order of the rows matters: the
 * digests are true only once the run's data rows are in.
 */
#include "run/files/ReportFile.h"

#include <cstdio>
#include <filesystem>

#include "platform/DataFiles.h"
#include "support/Sha256.h"

namespace quillon {

TRowOutcome TRunStartMark::Append(const TLocalTime&, const std::string& Row) {
    // An empty row, or one that does not parse, begins the run with no earlier files; the row
    // counts as written either way.
    std::string Error;
    const std::optional<TJson> Seed = Row.empty() ? std::nullopt : TJson::Parse(Row, Error);
    Files_.BeginUse(Seed ? ReadRunFileNames(*Seed, Error) : TRunFileNames{});
    return {true, std::nullopt};
}

TReportFile::TReportFile(std::string Folder, TRunDataFiles Files, TReportPdfWriter WritePdf)
    : Folder_(std::move(Folder)),
      Files_(Files),
      WritePdf_(std::move(WritePdf)),
      Words_{"run report", "run report", "Run report ", " written"} {}

// Reports queue up and none replaces another, so each one handed in needs a row posted for it.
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
    // Both names have to be free, so the pair shares one base: if only the PDF of a second exists,
    // the next report of that second still takes "_1".
    for (int Suffix = 0;; ++Suffix) {
        const std::string Base =
            std::string(Stamp) + (Suffix == 0 ? "" : "_" + std::to_string(Suffix));
        if (!std::filesystem::exists(Folder / (Base + ".json"), Error) &&
            !std::filesystem::exists(Folder / (Base + ".pdf"), Error)) {
            return (Folder / Base).string();
        }
    }
}

void TReportFile::AddFiles(const char* Kind, const std::vector<std::string>& Names,
                           TRunReport& Report) const {
    for (const std::string& Name : Names) {
        // A file that cannot be read stays in the report with 0 bytes and no digest, so the list
        // of names is whole.
        TReportedFile Reported{Kind, Name, 0, ""};
        // Only a regular file of the folder is read: a name taken over by a link, a FIFO or a
        // device since the rows went in is left unread, its digest empty.
        const std::filesystem::path Path = std::filesystem::path(Folder_) / Name;
        std::error_code Error;
        const std::filesystem::file_status Status = std::filesystem::symlink_status(Path, Error);
        if (std::filesystem::is_regular_file(Status)) {
            if (const std::optional<TFileDigest> Digest = FileDigest(Path.string())) {
                Reported.Bytes = Digest->Bytes;
                Reported.Sha256 = Digest->Sha256;
            }
        }
        Report.Files.push_back(std::move(Reported));
    }
}

TRowOutcome TReportFile::Append(const TLocalTime&, const std::string&) {
    TRunReport Report;
    {
        // Held only while the report is taken out, so Hand on the run's thread does not wait for
        // the digests or the disk.
        const std::lock_guard Lock(Mutex_);
        if (Handed_.empty()) {
            return {true, std::nullopt};
        }
        Report = std::move(Handed_.front());
        Handed_.pop_front();
    }
    const TRunFileNames Used = Files_.Used();
    AddFiles("Log", Used.Log, Report);
    AddFiles("Events", Used.Events, Report);
    AddFiles("Stats", Used.Stats, Report);
    // Closed by the row before, so it holds all it will.
    if (!Used.Store.empty()) {
        // ReadReportTrend looks for this kind by its text and compares the size and digest before
        // it draws from the store.
        AddFiles("Store", {Used.Store}, Report);
    }

    const std::string Base = FreeBaseName(Report.Ended);
    const std::string Name = std::filesystem::path(Base).filename().string();
    // The JSON goes first: if it fails no PDF is tried, and if the PDF fails the JSON stays.
    if (const std::string Failure = ReplaceFileContents(Base + ".json", ReportJson(Report).Text());
        !Failure.empty()) {
        return {false, TFileReport{"Error writing run report " + Name + ".json",
                                   "Error writing run report " + Base + ".json: " + Failure}};
    }
    if (WritePdf_) {
        if (const std::string Failure = WritePdf_(Report, Base + ".pdf"); !Failure.empty()) {
            return {false, TFileReport{"Error writing run report " + Name + ".pdf",
                                       "Error writing run report " + Base + ".pdf: " + Failure}};
        }
    }
    return {true, TFileReport{Name, Base + ".json" + (WritePdf_ ? ", " + Base + ".pdf" : "")}};
}

}  // namespace quillon
