/*
 * Takes rows for several files and appends them on one thread of its own, so that a slow disk does
 * not hold up the caller. Post queues a row, Run takes the rows off in order and writes them one
 * at a time, and what there is to tell waits until TakeReports fetches it. Both sides share their
 * state under one mutex. Close ends the thread and sums up the rows still waiting or failed since
 * reports were last taken.
 */
#include "run/files/FileWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace quillon {

namespace {

struct TQueuedRow {
    size_t File = 0;
    TLocalTime Time;
    std::string Row;
};

// "2 log rows and 1 events row": the rows of each file that has any and counts its rows.
std::string RowCounts(const std::vector<size_t>& Rows,
                      const std::vector<std::unique_ptr<TWriterFile>>& Files) {
    std::vector<std::string> Counts;
    for (size_t File = 0; File < Rows.size(); ++File) {
        if (Rows[File] > 0 && Files[File]->RowsCount()) {
            Counts.push_back(std::to_string(Rows[File]) + " " + Files[File]->Words().RowNoun +
                             (Rows[File] == 1 ? "" : "s"));
        }
    }
    // "2 log rows, 1 events row and 2 statistics rows".
    std::string Text;
    for (size_t i = 0; i < Counts.size(); ++i) {
        Text += (i == 0 ? "" : i + 1 == Counts.size() ? " and " : ", ") + Counts[i];
    }
    return Text;
}

}  // namespace

// Owned by the writer and its thread together, so a thread that Close detached still has its files
// and lock after the writer is gone.
struct TFileWriter::TShared {
    std::mutex Lock;
    std::condition_variable Wake;     // for the thread: a row, or the end
    std::condition_variable Handled;  // for the waiting: a row went in or failed
    std::vector<std::unique_ptr<TWriterFile>> Files;
    std::function<void()> ReportReady;
    std::deque<TQueuedRow> Queue;
    std::optional<size_t> Busy;  // the file of the row the thread took off the queue
    bool Stopping = false;
    std::vector<TWriterReport> Reports;
    std::vector<size_t> UnseenFailures;  // per file, rows failed since reports were last taken
    std::string LastFailure;

    bool AllHandled() const { return Queue.empty() && !Busy; }
};

TFileWriter::TFileWriter(std::vector<std::unique_ptr<TWriterFile>> Files,
                         std::function<void()> ReportReady)
    : Shared_(std::make_shared<TShared>()) {
    // Files must be counted before the next line moves them away.
    Shared_->UnseenFailures.assign(Files.size(), 0);
    Shared_->Files = std::move(Files);
    Shared_->ReportReady = std::move(ReportReady);
    Thread_ = std::thread(Run, Shared_);
}

TFileWriter::~TFileWriter() {
    Close(std::chrono::milliseconds(0));
}

void TFileWriter::Post(size_t File, const TLocalTime& Time, std::string Row) {
    TShared& S = *Shared_;
    {
        const std::lock_guard Guard(S.Lock);
        if (File >= S.Files.size()) {
            throw std::out_of_range("no daily CSV file " + std::to_string(File));
        }
        if (S.Stopping) {
            return;
        }
        // Such a file needs just its newest row, so those still waiting are dropped and not
        // counted as lost; a row already taken off the queue is still written.
        if (S.Files[File]->LatestOnly()) {
            std::erase_if(S.Queue,
                          [File](const TQueuedRow& Queued) { return Queued.File == File; });
        }
        S.Queue.push_back({File, Time, std::move(Row)});
    }
    S.Wake.notify_one();
}

std::vector<TWriterReport> TFileWriter::TakeReports() {
    TShared& S = *Shared_;
    const std::lock_guard Guard(S.Lock);
    std::vector<TWriterReport> Reports = std::move(S.Reports);
    S.Reports.clear();
    // Without reports the counts stay, so a row that failed without one is still told by Close.
    if (!Reports.empty()) {
        S.UnseenFailures.assign(S.Files.size(), 0);
        S.LastFailure.clear();
    }
    return Reports;
}

bool TFileWriter::WaitWritten(std::chrono::milliseconds Wait) {
    TShared& S = *Shared_;
    std::unique_lock Guard(S.Lock);
    return S.Handled.wait_for(Guard, Wait, [&S] { return S.AllHandled(); });
}

std::optional<std::string> TFileWriter::Close(std::chrono::milliseconds Wait) {
    if (!Thread_.joinable()) {
        return std::nullopt;
    }
    TShared& S = *Shared_;
    std::unique_lock Guard(S.Lock);
    const bool Drained = S.Handled.wait_for(Guard, Wait, [&S] { return S.AllHandled(); });
    std::vector<size_t> Waiting(S.Files.size(), 0);
    for (const TQueuedRow& Row : S.Queue) {
        ++Waiting[Row.File];
    }
    if (S.Busy) {
        ++Waiting[*S.Busy];
    }
    // Lost adds the unfinished rows to the failed ones: 1 failed and 2 waiting log rows give "3
    // log rows could not be written.", then "2 log rows still waited for the disk".
    std::vector<size_t> Lost = S.UnseenFailures;
    for (size_t File = 0; File < Lost.size(); ++File) {
        Lost[File] += Waiting[File];
    }
    S.Queue.clear();
    S.Stopping = true;
    // The thread calls ReportReady only under the lock, so once cleared here it is not called
    // again.
    S.ReportReady = nullptr;
    std::optional<std::string> Text;
    if (const std::string LostRows = RowCounts(Lost, S.Files); !LostRows.empty()) {
        Text = LostRows + " could not be written.";
        if (const std::string WaitingRows = RowCounts(Waiting, S.Files); !WaitingRows.empty()) {
            *Text += "\r\n" + WaitingRows + " still waited for the disk when the files closed.";
        }
        if (!S.LastFailure.empty()) {
            *Text += "\r\n" + S.LastFailure;
        }
    }
    // The thread needs the lock to wake and see Stopping; joining while holding it would hang.
    Guard.unlock();
    S.Wake.notify_all();
    if (Drained) {
        Thread_.join();
    } else {
        Thread_.detach();  // stuck in the disk: it ends by itself, or with the process
    }
    return Text;
}

void TFileWriter::Run(std::shared_ptr<TShared> Shared) {
    TShared& S = *Shared;
    std::unique_lock Guard(S.Lock);
    for (;;) {
        S.Wake.wait(Guard, [&S] { return S.Stopping || !S.Queue.empty(); });
        if (S.Queue.empty()) {
            return;
        }
        TQueuedRow Row = std::move(S.Queue.front());
        S.Queue.pop_front();
        S.Busy = Row.File;
        TWriterFile& File = *S.Files[Row.File];
        // The lock is let go while the row is written, so Post and TakeReports need not wait for
        // the disk; Busy keeps the row counted as unhandled meanwhile.
        Guard.unlock();
        TRowOutcome Outcome = File.Append(Row.Time, Row.Row);
        Guard.lock();
        S.Busy.reset();
        if (!Outcome.Written) {
            ++S.UnseenFailures[Row.File];
            if (File.RowsCount()) {
                S.LastFailure = Outcome.Report ? Outcome.Report->Detail : "";
            }
        }
        if (Outcome.Report) {
            S.Reports.push_back({Row.File, Outcome.Written, std::move(*Outcome.Report)});
            // Called with the lock held, so it must not call back into this writer: TakeReports
            // would wait for the same lock.
            if (S.ReportReady) {
                S.ReportReady();
            }
        }
        S.Handled.notify_all();
    }
}

}  // namespace quillon
