#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "run/files/DailyCsvFile.h"
#include "run/files/RunDataFiles.h"
#include "run/files/WriterFile.h"
#include "run/record/RunReport.h"

namespace quillon {

// A run's start as one of the writer's files: each row makes the rows after it, in the day's
// files, the run's. A row is the run's files (RunFileNamesJson): its store, and for a run gone on
// with after an interruption the files it used before. Not a row of data, but each one counts: a
// run that starts while an earlier one's rows still wait for the disk must not take them for its
// own.
class TRunStartMark final : public TWriterFile {
  public:
    explicit TRunStartMark(TRunDataFiles Files) : Files_(Files) {}

    TRowOutcome Append(const TLocalTime& Time, const std::string& Row) override;
    const TFileWords& Words() const override { return Words_; }
    bool RowsCount() const override { return false; }

  private:
    TRunDataFiles Files_;
    TFileWords Words_{"run start", "run start", "", ""};
};

// Run reports as one of the writer's files, so that a report is made after every row of its run
// is in the files, and off the run's thread. Each row takes the report handed in first,
// completes it with the run's files as they are now, and writes "Report yyyy.mm.dd
// hh.mm.ss.json" and ".pdf" beside the log, named by the run's end.
class TReportFile final : public TWriterFile {
  public:
    TReportFile(std::string Folder, TRunDataFiles Files, TReportPdfWriter WritePdf);

    // A report for the next row to write; from the run's thread.
    void Hand(TRunReport Report);

    TRowOutcome Append(const TLocalTime& Time, const std::string& Row) override;
    const TFileWords& Words() const override { return Words_; }

  private:
    // The name both files of a report take, the first that neither has yet.
    std::string FreeBaseName(const TLocalTime& Ended) const;
    void AddFiles(const char* Kind, const std::vector<std::string>& Names,
                  TRunReport& Report) const;

    std::string Folder_;
    TRunDataFiles Files_;
    TReportPdfWriter WritePdf_;
    TFileWords Words_;
    std::mutex Mutex_;
    std::deque<TRunReport> Handed_;
};

}  // namespace quillon
