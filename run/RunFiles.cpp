/*
 * Passes a run's rows, events, journal, trend and report to one file writer, which is built at
 * first use and reports back through TakeReports. Log, stats and event rows are posted as finished
 * text; the journal, the trend store and the report are handed over as data first, and a post to
 * their index follows. BeginRun must come before a run's other calls, as it sets the store's name
 * and how many of the tally's events the events file already has. A store that cannot be read is
 * refused for the rest of the run, while the other files go on.
 */
#include "run/RunFiles.h"

#include <filesystem>
#include <limits>
#include <utility>

#include "model/PlanFileJson.h"
#include "run/files/CsvLog.h"
#include "run/files/EventLog.h"
#include "run/files/JournalFile.h"
#include "run/files/StatsLog.h"
#include "run/files/StoreTrend.h"
#include "run/record/JsonTime.h"

namespace quillon {

namespace {

// The writer's files.
constexpr size_t kLogFileIndex = 0;
constexpr size_t kEventsFileIndex = 1;
constexpr size_t kJournalIndex = 2;
constexpr size_t kStatsFileIndex = 3;
constexpr size_t kReportIndex = 4;
constexpr size_t kRunStartIndex = 5;
constexpr size_t kJournalEndIndex = 6;
constexpr size_t kStoreIndex = 7;

}  // namespace

TRunFiles::TRunFiles(TRunFilesPlace Place, const TRunTally& Tally)
    : Place_(std::move(Place)), Tally_(Tally) {}

TRunFiles::~TRunFiles() = default;

// Also sets Store_, Journals_ and Reports_, which point into files the writer owns. A method that
// uses one of them must therefore call this first, or check Writer_ as CloseStore does; after
// Close the old pointers are of no use.
TFileWriter& TRunFiles::Writer() {
    if (!Writer_) {
        std::unique_ptr<TDailyCsvFile> Log = MakeCsvLogFile(Place_.Folder, Place_.Open);
        std::unique_ptr<TDailyCsvFile> Events = MakeEventsFile(Place_.Folder, Place_.Open);
        std::unique_ptr<TDailyCsvFile> Stats = MakeStatsFile(Place_.Folder, Place_.Open);
        auto Store = std::make_unique<TStoreFile>(Place_.Folder);
        Store_ = Store.get();
        // Holds references to the file objects, which stay where they are when their owning
        // pointers move into Files below.
        const TRunDataFiles DataFiles{*Log, *Events, *Stats, *Store};
        auto Journal = std::make_unique<TJournalFile>(Place_.JournalPath, DataFiles);
        Journals_ = Journal.get();
        // A file is in the journal before it holds a row, so a report after a crash names it.
        for (TDailyCsvFile* File : {Log.get(), Events.get(), Stats.get()}) {
            File->OnNewFileUsed([Journals = Journals_] { Journals->Rewrite(); });
        }
        auto Reports =
            std::make_unique<TReportFile>(Place_.Folder, DataFiles, Place_.WriteReportPdf);
        auto RunStart = std::make_unique<TRunStartMark>(DataFiles);
        auto JournalEnd = std::make_unique<TJournalEnd>(*Journal);
        Reports_ = Reports.get();
        // The order must match the index constants above, since Post picks a file by its place
        // here: a file pushed out of turn would receive another one's text.
        std::vector<std::unique_ptr<TWriterFile>> Files;
        Files.push_back(std::move(Log));
        Files.push_back(std::move(Events));
        Files.push_back(std::move(Journal));
        Files.push_back(std::move(Stats));
        Files.push_back(std::move(Reports));
        Files.push_back(std::move(RunStart));
        Files.push_back(std::move(JournalEnd));
        Files.push_back(std::move(Store));
        Writer_ = std::make_unique<TFileWriter>(std::move(Files), Place_.ReportReady);
    }
    return *Writer_;
}

// With Before, the events now in the tally count as written: if 12 were restored, the next
// WriteJournal hands over only those from the 13th on. The tally must be restored before this
// call.
void TRunFiles::BeginRun(const TLocalTime& Started, const std::optional<TRunFileNames>& Before) {
    // A run gone on with keeps its events file; the tally holds its events again.
    EventsHanded_ = Before ? Tally_.State().Events.size() : 0;
    EventsFresh_ = !Before;
    TRunFileNames Names = Before.value_or(TRunFileNames{});
    // Noted before a free name is filled in, so it is true only for a run that already had a
    // store.
    StoreBefore_ = !Names.Store.empty();
    if (Names.Store.empty()) {
        Names.Store = FreeRunStoreName(Place_.Folder, Started);
    }
    StoreName_ = Names.Store;
    StoreRefused_ = false;
    // A new counter for each run, shared by the archive and the store's opening row, so that
    // setting it leaves an earlier run's counter alone.
    StoreHeld_ = std::make_shared<std::atomic<int64_t>>(0);
    Archive_ = std::make_shared<TStoreArchive>(
        (std::filesystem::path(Place_.Folder) / StoreName_).string(), StoreHeld_);
    // Marks left from an earlier run must not get into this run's store.
    Marks_.clear();
    Writer().Post(kRunStartIndex, Place_.Clock.Now(), RunFileNamesJson(Names).Line());
}

// Writer() comes first because it is what sets Store_. The row is handed over before the post, so
// that the writer's thread finds it when it turns to the store.
void TRunFiles::TrendBegun(const TTestPlan& Plan, const TLocalTime& Started) {
    if (StoreRefused_) {
        return;
    }
    TFileWriter& Files = Writer();
    Store_->Hand(
        {TStoreRow::srOpen, {PlanFileJson(Plan).Text(), JsonTimeText(Started)}, {}, StoreHeld_});
    Files.Post(kStoreIndex, Place_.Clock.Now(), "");
}

void TRunFiles::TrendSecond(int64_t Second,
                            const std::array<TTrendSummary, kRelayCount>& Summaries) {
    if (StoreRefused_) {
        return;
    }
    TStoreSecond Row{Second, {}};
    for (int32_t i = 0; i < kRelayCount; ++i) {
        const TTrendSummary& S = Summaries[i];
        Row.Relays[i] = {S.Min, S.Max, S.Sum, S.Count};
    }
    TFileWriter& Files = Writer();
    // Takes along the marks made since the last second. The exchange empties the list, so each
    // mark is handed over once.
    Store_->Hand({TStoreRow::srBatch, {}, {{Row}, std::exchange(Marks_, {})}});
    Files.Post(kStoreIndex, Place_.Clock.Now(), "");
}

// Only collects: the marks go to the store with the next TrendSecond, or with CloseStore if no
// second follows.
void TRunFiles::TrendMark(const TTrendMark& Mark) {
    if (!StoreRefused_) {
        Marks_.push_back({StoreMarkWord(Mark.Kind), Mark.Secs, Mark.Text});
    }
}

// Gives the earlier trend of a resumed run, and only once per BeginRun, as the exchange clears
// StoreBefore_. An error while looking for the file counts as no file, since this form of exists
// does not throw.
std::optional<TTrendData> TRunFiles::TrendBefore() {
    const std::filesystem::path Path = std::filesystem::path(Place_.Folder) / StoreName_;
    std::error_code Error;
    // None yet: the run was cut off before its first second, and its store begins now.
    if (!std::exchange(StoreBefore_, false) || !std::filesystem::exists(Path, Error)) {
        return std::nullopt;
    }
    // All of it is in the store already: memory keeps the latest hours as it reads.
    StoreHeld_->store(std::numeric_limits<int64_t>::max());
    TStoreTrend Read = ReadStoreTrend(Path.string(), true, Archive_);
    // From the limitless value back to the last second read, any fraction dropped, as the store
    // holds no more than that.
    StoreHeld_->store(static_cast<int64_t>(Read.Data.LastSecs()));
    if (!Read.Fault.empty()) {
        // Left as it is, for whoever looks into it; the run goes on without a store.
        StoreRefused_ = true;
        // Kept as text because no recorder is at hand here; the next TakeReports shows and records
        // it.
        StoreFault_ = "Store error: cannot read " + Path.string() + ": " + Read.Fault +
                      "; the run goes on with its trend in memory";
        return std::nullopt;
    }
    // Without the move, the trend would be copied, as a member of a local object is not moved on
    // return by itself.
    return std::move(Read.Data);
}

std::shared_ptr<const TTrendArchive> TRunFiles::TrendArchive() {
    if (StoreRefused_) {
        return nullptr;
    }
    return Archive_;
}

// Checks Writer_ and does not call Writer(), so that closing does not build a writer for a run
// that never wrote. Marks made after the last second go out in a batch without seconds, ahead of
// the closing row.
void TRunFiles::CloseStore() {
    if (!Writer_ || StoreRefused_) {
        return;
    }
    if (!Marks_.empty()) {
        Store_->Hand({TStoreRow::srBatch, {}, {{}, std::exchange(Marks_, {})}});
        Writer_->Post(kStoreIndex, Place_.Clock.Now(), "");
    }
    Store_->Hand({TStoreRow::srClose, {}, {}});
    Writer_->Post(kStoreIndex, Place_.Clock.Now(), "");
}

void TRunFiles::WriteLogRow(const TTestPlan& Plan, const TBenchState& Bench, const TRunState& Run,
                            const TRelayStats& Interval) {
    TLogRow Row;
    // The one time reading serves both rows. With two readings, a row written at midnight could
    // have its log line in one day and its stats line in the next.
    Row.Time = Place_.Clock.Now();
    Row.CustomerStr = Plan.CustomerStr;
    Row.RefNumStr = Plan.RefNumStr;
    Row.PSCount = Plan.PSCount;
    // Copies every relay, in use or not; PSCount tells the reader of the row how many of them
    // count.
    for (int i = 0; i < kRelayCount; ++i) {
        Row.TarV[i] = Plan.Plan[i].TarV;
        Row.Readings[i] = Run.Readings[i];
    }
    Row.ReadingsMeasured = Run.ReadingsMeasured;
    Row.RelayOut = Bench.RelayOut;
    Row.CountdownTotalSecs = Plan.CountdownTotalSecs;
    Row.OverallLeftSecs = Run.OverallLeftSecs;
    const std::string Date = Place_.DateText(Row.Time);
    Writer().Post(kLogFileIndex, Row.Time, LogRowLine(Row, Date));
    Writer().Post(kStatsFileIndex, Row.Time,
                  StatsRowLine(Row.Time, Date, Run.OverallSecs, Plan.PSCount, Interval));
    // The watches are called directly, on the caller's thread, so a slow one holds up the caller.
    for (TRunWatch* Watch : Place_.Watches) {
        Watch->LogRow(Row, Run);
    }
}

void TRunFiles::Record(const TRunEvent& Event) {
    // Uses the event's own time and not the clock, so the row carries the moment it happened.
    Writer().Post(kEventsFileIndex, Event.Time, EventRowLine(Event, Place_.DateText(Event.Time)));
    for (TRunWatch* Watch : Place_.Watches) {
        Watch->Event(Event);
    }
}

void TRunFiles::WriteJournal(const TTestPlan& Plan, const TBenchState& Bench, const TRunState& Run,
                             const std::string& InterruptedBy) {
    const TLocalTime Now = Place_.Clock.Now();
    TRunJournal Journal = JournalOf(Plan, Run, Bench.RelayOut, Now);
    Journal.Tally = Tally_.Counts();
    // Only a running state becomes interrupted: a run that was ending or ended keeps that state,
    // so the next start finishes its end. The reason is noted in either case.
    if (!InterruptedBy.empty()) {
        Journal.State = Journal.State == jsRunning ? jsInterrupted : Journal.State;
        Journal.Reason = InterruptedBy;
    }
    // The tally's events only grow between two BeginRun.
    const std::vector<TRunEvent>& Events = Tally_.State().Events;
    // Only events not yet handed over are copied: with 5 handed and 8 in the tally, the last 3 go
    // and the mark moves to 8. This keeps the cost of a journal from growing with the run.
    std::vector<TRunEvent> New(Events.begin() + static_cast<std::ptrdiff_t>(EventsHanded_),
                               Events.end());
    EventsHanded_ = Events.size();
    TFileWriter& Files = Writer();
    // The text is made on the writer's thread, off the tick.
    Journals_->Hand(std::move(Journal), std::move(New), std::exchange(EventsFresh_, false));
    Files.Post(kJournalIndex, Now, "journal");
}

void TRunFiles::CloseJournal() {
    Writer().Post(kJournalEndIndex, Place_.Clock.Now(), "");
}

void TRunFiles::WriteReport(TRunReport Report) {
    const TReportHeading& Heading = Place_.Heading;
    Report.Program = Place_.Program;
    Report.Lab = Heading.Lab;
    Report.Unit = Heading.Unit;
    Report.Logo = Heading.Logo;
    Report.Simulated = Heading.Simulated;
    // Puts the library's name before the boards: "Lib" and "Board A" give "Lib: Board A".
    if (!Heading.DeviceLibrary.empty()) {
        Report.Devices = Heading.DeviceLibrary + ": " + Report.Devices;
    }
    TFileWriter& Files = Writer();
    // Posts the store's last rows ahead of the report.
    CloseStore();
    Reports_->Hand(std::move(Report));
    Files.Post(kReportIndex, Place_.Clock.Now(), "");
}

// A fault found by TrendBefore is told first, even when no writer exists, and the exchange makes
// sure it is told once.
void TRunFiles::TakeReports(TRunTexts& Texts, TRunRecorder& Recorder) {
    if (!StoreFault_.empty()) {
        Texts.SetEventsReport("Store error: the run's store cannot be read", StoreFault_);
        Recorder.Record(reStoreError, std::exchange(StoreFault_, std::string()));
    }
    if (!Writer_) {
        return;
    }
    for (const TWriterReport& Report : Writer_->TakeReports()) {
        if (Report.File == kStoreIndex) {
            Texts.SetEventsReport(Report.Report.Text, Report.Report.Detail);
            Recorder.Record(reStoreError, Report.Report.Detail);
            continue;
        }
        if (Report.File == kReportIndex) {
            // A finished report is only recorded; the text on screen changes only when making it
            // failed.
            if (Report.Written) {
                Recorder.Record(reReportWritten, Report.Report.Detail);
            } else {
                Texts.SetEventsReport(Report.Report.Text, Report.Report.Detail);
                Recorder.Record(reLogError, Report.Report.Detail);
            }
            continue;
        }
        // The log's own trouble is the measurements'; the record's files give way to it.
        if (Report.File == kLogFileIndex) {
            Texts.SetUSBReport(Report.Report.Text, Report.Report.Detail);
        } else {
            Texts.SetEventsReport(Report.Report.Text, Report.Report.Detail);
        }
        // The last case also takes in the run's start mark and the journal's end, so trouble with
        // either is reported as the journal's.
        const TRecordedFile File = Report.File == kLogFileIndex      ? rfLog
                                   : Report.File == kEventsFileIndex ? rfEvents
                                   : Report.File == kStatsFileIndex  ? rfStats
                                                                     : rfJournal;
        Recorder.FileReported(File, Report.Written, Report.Report.Detail);
    }
}

// Without a writer nothing was ever posted, so there is nothing to wait for and the answer is
// true.
bool TRunFiles::WaitWritten(std::chrono::milliseconds Wait) {
    return !Writer_ || Writer_->WaitWritten(Wait);
}

std::optional<std::string> TRunFiles::Close(std::chrono::milliseconds Wait) {
    if (!Writer_) {
        return std::nullopt;
    }
    // Has to come before the writer closes, as it still posts to it. The result is taken before
    // the writer is dropped, and a later call to Writer() builds a new one.
    CloseStore();
    std::optional<std::string> Unwritten = Writer_->Close(Wait);
    Writer_.reset();
    return Unwritten;
}

}  // namespace quillon
