#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/LocalClock.h"
#include "run/files/WriterFile.h"

namespace quillon {

// What became of a row whose file had something to say: which file, whether the row went in,
// and what the file said.
struct TWriterReport {
    size_t File = 0;
    bool Written = false;
    TFileReport Report;
    bool operator==(const TWriterReport&) const = default;
};

// Writes the rows of a run's files (the day's CSV files, the run journal) on a thread of its
// own, in the order they were posted, so that whoever posts a row never waits for the disk.
class TFileWriter {
  public:
    // Takes over the files; a row names its file by its place in Files. ReportReady is called
    // on the writer's thread whenever TakeReports has a new report, never after Close; it
    // must not call back into the writer.
    explicit TFileWriter(std::vector<std::unique_ptr<TWriterFile>> Files,
                         std::function<void()> ReportReady = {});
    // Drops whatever is still unwritten: Close first to write it.
    ~TFileWriter();
    TFileWriter(const TFileWriter&) = delete;
    TFileWriter& operator=(const TFileWriter&) = delete;

    // Queues one row of Time's moment for a file; a CSV file's row comes without its line end.
    void Post(size_t File, const TLocalTime& Time, std::string Row);

    // The reports nobody has taken yet, oldest first.
    std::vector<TWriterReport> TakeReports();

    // Waits until every row posted so far has been handled, at most Wait; false when the
    // time ran out first.
    bool WaitWritten(std::chrono::milliseconds Wait);

    // Writes what is queued, waiting at most Wait, and ends the thread. Returns what could
    // not be written, counting failed rows whose report nobody took; none when all went in.
    // Past Wait the thread is left to finish its row alone and the queue is dropped.
    std::optional<std::string> Close(std::chrono::milliseconds Wait);

  private:
    struct TShared;
    static void Run(std::shared_ptr<TShared> Shared);

    // Shared with the thread, which may outlive the writer when the disk hangs at Close.
    std::shared_ptr<TShared> Shared_;
    std::thread Thread_;
};

}  // namespace quillon
