#include "run/RunFiles.h"

#include "run/CsvLog.h"
#include "run/EventLog.h"

namespace quillon {

namespace {

// The writer's files.
constexpr size_t kLogFileIndex = 0;
constexpr size_t kEventsFileIndex = 1;

}  // namespace

TRunFiles::TRunFiles(TRunFilesPlace Place) : Place_(std::move(Place)) {}

TRunFiles::~TRunFiles() = default;

TCsvWriter& TRunFiles::Writer() {
    if (!Writer_) {
        std::vector<std::unique_ptr<TDailyCsvFile>> Files;
        Files.push_back(MakeCsvLogFile(Place_.Folder, Place_.Open));
        Files.push_back(MakeEventsFile(Place_.Folder, Place_.Open));
        Writer_ = std::make_unique<TCsvWriter>(std::move(Files), Place_.ReportReady);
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

void TRunFiles::TakeReports(TRunTexts& Texts, TRunRecorder& Recorder) {
    if (!Writer_) {
        return;
    }
    for (const TCsvReport& Report : Writer_->TakeReports()) {
        const bool Events = Report.File == kEventsFileIndex;
        if (Events) {
            Texts.SetEventsReport(Report.Report.Text, Report.Report.Detail);
        } else {
            Texts.SetUSBReport(Report.Report.Text, Report.Report.Detail);
        }
        Recorder.FileReported(Events ? rfEvents : rfLog, Report.Written, Report.Report.Detail);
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
