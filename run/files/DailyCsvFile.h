#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalClock.h"
#include "run/files/WriterFile.h"
#include "support/DFileStreams.h"

namespace quillon {

// Text between double quotes, each quote inside doubled, so no comma or quote splits the field.
std::string CsvQuoted(const std::string& Text);

// Creates a new file of a daily CSV file, or raises EFOpenError. The program creates it on
// the file system; tests hand in streams of their own.
using TCsvFileOpener = std::function<std::unique_ptr<TDFileStream>(const std::string& Path)>;

// Creates the file only while the name is free, so an earlier file is never replaced; others
// may read and write it meanwhile.
std::unique_ptr<TDFileStream> CreateCsvFile(const std::string& Path);

// A CSV file per day in one folder: "<Base> yyyy.mm.dd.csv", or the first free name with
// "_1", "_2", ... before ".csv", begun with its header. The day's file stays open between
// rows; every row goes in whole, ended by CR LF, and is flushed to the disk. A file that no
// longer has its name, or that was cut shorter than what went into it, takes no more rows:
// they go on in a new file.
class TDailyCsvFile final : public TWriterFile {
  public:
    // Header and rows are given without their line ends.
    TDailyCsvFile(std::string Folder, std::string Base, std::string Header, TFileWords Words,
                  TCsvFileOpener Open = CreateCsvFile);

    // Appends one row to the file of Time's day, beginning that file first when needed.
    TRowOutcome Append(const TLocalTime& Time, const std::string& Row) override;
    const TFileWords& Words() const override { return Words_; }
    const std::string& Folder() const { return Folder_; }
    // The path of the file rows go into now; empty before the first.
    std::string Path() const;
    // The paths of the files rows were given to since BeginUse, oldest first: a run's files.
    const std::vector<std::string>& Used() const { return Used_; }
    // Counts the files anew from Seed, the files used before.
    void BeginUse(std::vector<std::string> Seed) { Used_ = std::move(Seed); }
    // Called when a row goes to a file not yet among Used, once it is and before the row goes
    // in, so that whoever keeps the run's files knows of the file before it holds a row.
    void OnNewFileUsed(std::function<void()> Told) { NewFileUsed_ = std::move(Told); }

  private:
    std::optional<std::string> BeginFile(const TLocalTime& Time);
    // Why the open file must take no more rows; none while its name still reaches it whole.
    std::optional<std::string> LostFileText() const;
    TRowOutcome Failed(const std::string& Detail);
    TRowOutcome Outcome(bool Written, const std::optional<std::string>& Detail) const;
    std::string WriteError(uint32_t Code) const;

    std::string Folder_;
    std::string Base_;
    std::string Header_;
    TFileWords Words_;
    TCsvFileOpener Open_;
    std::unique_ptr<TDFileStream> File_;
    int32_t FileDay_ = 0;     // days since 30 Dec 1899 of File_; 0 is never today
    int64_t Written_ = 0;     // bytes this program put into File_
    int32_t FailedRows_ = 0;  // rows that failed since the last one written
    std::vector<std::string> Used_;
    std::function<void()> NewFileUsed_;
};

}  // namespace quillon
