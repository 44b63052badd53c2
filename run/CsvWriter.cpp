/*
 * Writes rows on a thread of its own, so that a slow disk holds up that thread and not whoever
 * posts. Post queues a row under the lock, Run takes the rows off in order and appends them with
 * the lock released, and what went wrong waits as reports until TakeReports fetches them. Close
 * waits a bounded time, drops the rows still queued and tells how many were lost. The writer and
 * the thread own the shared state jointly, so a thread left stuck in the disk keeps it alive.
 */
#include "run/CsvWriter.h"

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

std::string RowCount(size_t Rows) {
    return std::to_string(Rows) + (Rows == 1 ? " log row" : " log rows");
}

}  // namespace

struct TCsvWriter::TShared {
    std::mutex Lock;
    std::condition_variable Wake;     // for the thread: a row, or the end
    std::condition_variable Handled;  // for the waiting: a row went in or failed
    std::vector<std::unique_ptr<TDailyCsvFile>> Files;
    std::function<void()> ReportReady;
    std::deque<TQueuedRow> Queue;
    bool Busy = false;  // the thread is writing a row it took off the queue
    bool Stopping = false;
    std::vector<TCsvReport> Reports;
    size_t UnseenFailures = 0;  // rows failed since a report was last taken
    std::string LastFailure;

    // Needs Lock held. An empty queue is not enough, as the row being written has already left it.
    bool AllHandled() const { return Queue.empty() && !Busy; }
};

TCsvWriter::TCsvWriter(std::vector<std::unique_ptr<TDailyCsvFile>> Files,
                       std::function<void()> ReportReady)
    : Shared_(std::make_shared<TShared>()) {
    Shared_->Files = std::move(Files);
    Shared_->ReportReady = std::move(ReportReady);
    Thread_ = std::thread(Run, Shared_);
}

TCsvWriter::~TCsvWriter() {
    // Waits for nothing and discards the text of lost rows; an owner who wants either calls Close
    // first.
    Close(std::chrono::milliseconds(0));
}

void TCsvWriter::Post(size_t File, const TLocalTime& Time, std::string Row) {
    TShared& S = *Shared_;
    {
        const std::lock_guard Guard(S.Lock);
        // Checked on the caller's side, because Run indexes Files without a check.
        if (File >= S.Files.size()) {
            throw std::out_of_range("no daily CSV file " + std::to_string(File));
        }
        if (S.Stopping) {
            return;
        }
        S.Queue.push_back({File, Time, std::move(Row)});
    }
    S.Wake.notify_one();
}

std::vector<TCsvReport> TCsvWriter::TakeReports() {
    TShared& S = *Shared_;
    const std::lock_guard Guard(S.Lock);
    std::vector<TCsvReport> Reports = std::move(S.Reports);
    S.Reports.clear();
    // Failures handed over here count as seen, so Close tells only of those after the last reports
    // taken.
    if (!Reports.empty()) {
        S.UnseenFailures = 0;
        S.LastFailure.clear();
    }
    return Reports;
}

bool TCsvWriter::WaitWritten(std::chrono::milliseconds Wait) {
    TShared& S = *Shared_;
    std::unique_lock Guard(S.Lock);
    return S.Handled.wait_for(Guard, Wait, [&S] { return S.AllHandled(); });
}

std::optional<std::string> TCsvWriter::Close(std::chrono::milliseconds Wait) {
    if (!Thread_.joinable()) {
        return std::nullopt;
    }
    TShared& S = *Shared_;
    std::unique_lock Guard(S.Lock);
    const bool Drained = S.Handled.wait_for(Guard, Wait, [&S] { return S.AllHandled(); });
    // Two rows queued and one being written make 3.
    const size_t Waiting = S.Queue.size() + (S.Busy ? 1 : 0);
    S.Queue.clear();
    S.Stopping = true;
    // Run calls ReportReady only under the lock, so once Close returns it is not called again.
    S.ReportReady = nullptr;
    std::optional<std::string> Text;
    if (const size_t Lost = Waiting + S.UnseenFailures; Lost > 0) {
        Text = RowCount(Lost) + " could not be written.";
        if (Waiting > 0) {
            *Text += "\r\n" + RowCount(Waiting) + " still waited for the disk when the log closed.";
        }
        if (!S.LastFailure.empty()) {
            *Text += "\r\n" + S.LastFailure;
        }
    }
    Guard.unlock();
    S.Wake.notify_all();
    // With everything handled and Stopping set under the same lock, the thread has only to wake
    // and return, so the join does not wait on the disk.
    if (Drained) {
        Thread_.join();
    } else {
        Thread_.detach();  // stuck in the disk: it ends by itself, or with the process
    }
    return Text;
}

void TCsvWriter::Run(std::shared_ptr<TShared> Shared) {
    TShared& S = *Shared;
    std::unique_lock Guard(S.Lock);
    for (;;) {
        S.Wake.wait(Guard, [&S] { return S.Stopping || !S.Queue.empty(); });
        if (S.Queue.empty()) {
            return;
        }
        TQueuedRow Row = std::move(S.Queue.front());
        S.Queue.pop_front();
        S.Busy = true;
        TDailyCsvFile& File = *S.Files[Row.File];
        Guard.unlock();
        TRowOutcome Outcome = File.Append(Row.Time, Row.Row);
        Guard.lock();
        S.Busy = false;
        if (!Outcome.Written) {
            ++S.UnseenFailures;
            S.LastFailure = Outcome.Report.value_or("");
        }
        if (Outcome.Report) {
            S.Reports.push_back({Row.File, Outcome.Written, std::move(*Outcome.Report)});
            // Called with the lock held, and the mutex is not recursive: the callback must hand
            // the work on, not call TakeReports itself.
            if (S.ReportReady) {
                S.ReportReady();
            }
        }
        S.Handled.notify_all();
    }
}

}  // namespace quillon
