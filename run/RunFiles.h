#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/BenchState.h"
#include "model/TestPlan.h"
#include "platform/LocalClock.h"
#include "run/RunTexts.h"
#include "run/RunWatch.h"
#include "run/TrendSink.h"
#include "run/files/DailyCsvFile.h"
#include "run/files/FileWriter.h"
#include "run/files/JournalFile.h"
#include "run/files/ReportFile.h"
#include "run/files/StoreArchive.h"
#include "run/files/StoreFile.h"
#include "run/record/RunJournal.h"
#include "run/record/RunRecord.h"
#include "run/record/RunRecorder.h"
#include "run/record/RunReport.h"
#include "run/record/RunState.h"
#include "run/record/RunTally.h"

namespace quillon {

// Where a run's files go and what they need from outside the run.
struct TRunFilesPlace {
    std::string Folder;
    // The run journal's path.
    std::string JournalPath;
    const TLocalClock& Clock;
    // The Date field as the locale writes it.
    std::function<std::string(const TLocalTime&)> DateText;
    // Called on the writer's thread whenever reports wait to be taken; it must hand the taking
    // to the session's own thread.
    std::function<void()> ReportReady;
    TCsvFileOpener Open = CreateCsvFile;
    // Hear the rows and events too.
    std::vector<TRunWatch*> Watches{};
    // The program's name and version, and what draws a report's PDF; a report without it is
    // JSON alone.
    std::string Program{};
    TReportPdfWriter WriteReportPdf{};
    // The lab, the unit and the device library each report names.
    TReportHeading Heading{};
};

// The run's files: the day's log, statistics and events files, the run journal, the run's store
// and its report, written by a thread of their own that is started with the first row of any,
// so that nothing of a run waits for the disk.
class TRunFiles final : public TRunRecord, public TTrendSink {
  public:
    // The journal keeps Tally's state, for a run gone on with to report all of itself.
    TRunFiles(TRunFilesPlace Place, const TRunTally& Tally);
    // Drops whatever is still unwritten: Close first to write it.
    ~TRunFiles();
    TRunFiles(const TRunFiles&) = delete;
    TRunFiles& operator=(const TRunFiles&) = delete;

    // A run started at Started begins, or goes on: the day's files it writes to from now on are
    // its own, and for a run gone on with after an interruption those it wrote to Before, its
    // store among them; a new run's store is named by Started.
    void BeginRun(const TLocalTime& Started,
                  const std::optional<TRunFileNames>& Before = std::nullopt);
    // The log row of this moment of the run, and beside it the statistics of the readings
    // compared since the previous row.
    void WriteLogRow(const TTestPlan& Plan, const TBenchState& Bench, const TRunState& Run,
                     const TRelayStats& Interval);
    // A row of the events file.
    void Record(const TRunEvent& Event) override;
    // The run journal of this moment of the run, with the tally's events since the last;
    // with InterruptedBy, the journal of a run the program's end interrupts, and why (a run
    // being ended, or ended, stays one).
    void WriteJournal(const TTestPlan& Plan, const TBenchState& Bench, const TRunState& Run,
                      const std::string& InterruptedBy = "");
    // The run ended: no journal is left to go on from.
    void CloseJournal();
    // The report of the run that ended, made once the rows before it are in the files and its
    // store is closed.
    void WriteReport(TRunReport Report);

    // The run's trend, to its store: opened as the trend begins, a transaction a second, the
    // marks with the second after them.
    void TrendBegun(const TTestPlan& Plan, const TLocalTime& Started) override;
    void TrendSecond(int64_t Second,
                     const std::array<TTrendSummary, kRelayCount>& Summaries) override;
    void TrendMark(const TTrendMark& Mark) override;
    // Read from the store the run went to before its interruption, on the caller's thread: a
    // run is gone on with once.
    std::optional<TTrendData> TrendBefore() override;
    std::shared_ptr<const TTrendArchive> TrendArchive() override;

    // Hands what the files have reported since to the status line and to the run's record.
    void TakeReports(TRunTexts& Texts, TRunRecorder& Recorder);
    // Waits until every row posted so far has been handled, at most Wait; false when the time
    // ran out first.
    bool WaitWritten(std::chrono::milliseconds Wait);
    // Writes the rows still queued, waiting at most Wait, and ends the writer. Returns what
    // could not be written; none when all went in.
    std::optional<std::string> Close(std::chrono::milliseconds Wait);

  private:
    TFileWriter& Writer();
    // The marks not yet written, as a batch of their own, and the store closed after them.
    void CloseStore();

    TRunFilesPlace Place_;
    const TRunTally& Tally_;
    std::unique_ptr<TFileWriter> Writer_;
    // The writer's.
    TJournalFile* Journals_ = nullptr;
    TReportFile* Reports_ = nullptr;
    TStoreFile* Store_ = nullptr;
    // The run's store; whether a run gone on with has one from before; the writer's word of how
    // far the store holds the run, and the store as the trend's archive; the run's marks waiting
    // for their second; why the run's store was left alone, to be told.
    std::string StoreName_;
    bool StoreBefore_ = false;
    bool StoreRefused_ = false;
    std::shared_ptr<std::atomic<int64_t>> StoreHeld_;
    std::shared_ptr<TStoreArchive> Archive_;
    std::vector<TStoreMark> Marks_;
    std::string StoreFault_;
    // The tally's events the journal has been handed, and whether the next journal begins its
    // events file anew.
    size_t EventsHanded_ = 0;
    bool EventsFresh_ = true;
};

}  // namespace quillon
