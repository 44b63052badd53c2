#include "run/RunFiles.h"

#include "run/CsvLog.h"
#include "run/EventLog.h"
#include "run/JournalFile.h"

namespace quillon {

namespace {

// The writer's files.
constexpr size_t kLogFileIndex = 0;
constexpr size_t kEventsFileIndex = 1;
constexpr size_t kJournalIndex = 2;

}  // namespace

TRunFiles::TRunFiles(TRunFilesPlace Place) : Place_(std::move(Place)) {}

TRunFiles::~TRunFiles() = default;

TFileWriter& TRunFiles::Writer() {
    if (!Writer_) {
        std::unique_ptr<TDailyCsvFile> Log = MakeCsvLogFile(Place_.Folder, Place_.Open);
        std::unique_ptr<TDailyCsvFile> Events = MakeEventsFile(Place_.Folder, Place_.Open);
        auto Journal = std::make_unique<TJournalFile>(Place_.JournalPath, *Log, *Events);
        std::vector<std::unique_ptr<TWriterFile>> Files;
        Files.push_back(std::move(Log));
        Files.push_back(std::move(Events));
        Files.push_back(std::move(Journal));
        Writer_ = std::make_unique<TFileWriter>(std::move(Files), Place_.ReportReady);
    }
    return *Writer_;
}

void TRunFiles::WriteLogRow(const TTestPlan& Plan, const TBenchState& Bench, const TRunState& Run) {
    TLogRow Row;
    Row.Time = Place_.Clock.Now();
    Row.CustomerStr = Plan.CustomerStr;
    Row.RefNumStr = Plan.RefNumStr;
    Row.PSCount = Plan.PSCount;
    for (int i = 0; i < kRelayCount; ++i) {
        Row.TarV[i] = Plan.Plan[i].TarV;
        Row.Readings[i] = Run.Readings[i];
    }
    Row.ReadingsMeasured = Run.ReadingsMeasured;
    Row.RelayOut = Bench.RelayOut;
    Row.CountdownTotalSecs = Plan.CountdownTotalSecs;
    Row.OverallLeftSecs = Run.OverallLeftSecs;
    Writer().Post(kLogFileIndex, Row.Time, LogRowLine(Row, Place_.DateText(Row.Time)));
}

void TRunFiles::Record(const TRunEvent& Event) {
    Writer().Post(kEventsFileIndex, Event.Time, EventRowLine(Event, Place_.DateText(Event.Time)));
}

void TRunFiles::WriteJournal(const TTestPlan& Plan, const TBenchState& Bench, const TRunState& Run,
                             const std::string& InterruptedBy) {
    const TLocalTime Now = Place_.Clock.Now();
    TRunJournal Journal = JournalOf(Plan, Run, Bench.RelayOut, Now);
    if (!InterruptedBy.empty()) {
        Journal.State = jsInterrupted;
        Journal.Reason = InterruptedBy;
    }
    Writer().Post(kJournalIndex, Now, JournalText(Journal));
}

void TRunFiles::CloseJournal() {
    Writer().Post(kJournalIndex, Place_.Clock.Now(), "");
}

void TRunFiles::TakeReports(TRunTexts& Texts, TRunRecorder& Recorder) {
    if (!Writer_) {
        return;
    }
    for (const TWriterReport& Report : Writer_->TakeReports()) {
        // The log's own trouble is the measurements'; the record's files give way to it.
        if (Report.File == kLogFileIndex) {
            Texts.SetUSBReport(Report.Report.Text, Report.Report.Detail);
        } else {
            Texts.SetEventsReport(Report.Report.Text, Report.Report.Detail);
        }
        const TRecordedFile File = Report.File == kLogFileIndex      ? rfLog
                                   : Report.File == kEventsFileIndex ? rfEvents
                                                                     : rfJournal;
        Recorder.FileReported(File, Report.Written, Report.Report.Detail);
    }
}

bool TRunFiles::WaitWritten(std::chrono::milliseconds Wait) {
    return !Writer_ || Writer_->WaitWritten(Wait);
}

std::optional<std::string> TRunFiles::Close(std::chrono::milliseconds Wait) {
    if (!Writer_) {
        return std::nullopt;
    }
    std::optional<std::string> Unwritten = Writer_->Close(Wait);
    Writer_.reset();
    return Unwritten;
}

}  // namespace quillon
