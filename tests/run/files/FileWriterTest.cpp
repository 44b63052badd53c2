/*
 * Runs a file writer that takes rows from the caller and puts them on the disk from a thread of
 * its own. A test builds the writer from a list of files and posts rows under a file's index in
 * that list. It steers the disk by holding, slowing or filling it, then waits for the queue to
 * empty or closes the writer. What is checked is the bytes in the folder, the reports taken and
 * the text that closing returns. Waiting comes before reading a file, since posting returns before
 * its row is written.
 */
#include "run/files/FileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Exceptions.h"
#include "run/files/CsvLog.h"
#include "run/files/EventLog.h"
#include "tests/common/FullDisk.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SlowDisk.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using testkit::ReadWholeFile;
using testkit::TScratchFolder;

// Has no line end of its own; the file puts CR LF after it, as Numbered expects.
const std::string kHeader = "\"N\"";
// All rows carry this one time, so they land in the one file of 14 March 2024 that DayFile names.
const TLocalTime kNoon{2024, 3, 14, 12, 0, 0, 0};

class FileWriterTest : public ::testing::Test {
  protected:
    // A writer of one daily file, on Disk unless the test names another.
    std::unique_ptr<TFileWriter> MakeWriter(std::function<void()> ReportReady = {},
                                            TCsvFileOpener Open = {}) {
        // The place in this list is the index that Post takes and that a report gives back, so the
        // single file here is 0.
        std::vector<std::unique_ptr<TWriterFile>> Files;
        // An empty opener tests false and gives way to one on Disk, read at this call: a test that
        // wants another Disk must set it before calling MakeWriter.
        Files.push_back(std::make_unique<TDailyCsvFile>(
            Folder.Path(), "Rows", kHeader, kLogFileWords, Open ? Open : TSlowDisk::Opener(Disk)));
        return std::make_unique<TFileWriter>(std::move(Files), std::move(ReportReady));
    }
    // The header and the rows 1..Count, as the file must hold them.
    static std::string Numbered(int First, int Last) {
        // Numbered(1, 2) gives the header, 1 and 2, each ended by CR LF; a Last below First gives
        // the header alone.
        std::string Text = kHeader + "\r\n";
        for (int N = First; N <= Last; ++N) {
            Text += std::to_string(N) + "\r\n";
        }
        return Text;
    }

    // Must stay above DayFile, whose initializer uses it: members are initialized in the order
    // they are declared.
    TScratchFolder Folder;
    const std::string DayFile = Folder / "Rows 2024.03.14.csv";
    // Shared with the opener, so the test can hold and release the disk while the writer is using
    // it.
    std::shared_ptr<TSlowDisk> Disk = std::make_shared<TSlowDisk>(0ms);
};

TEST_F(FileWriterTest, PostingNeverWaitsForTheDiskAndRowsKeepTheirOrder) {
    const auto Writer = MakeWriter();
    // Held before the first post, or some flushes could end before the count of 0 is checked.
    Disk->Hold();
    for (int N = 1; N <= 200; ++N) {
        Writer->Post(0, kNoon, std::to_string(N));
    }
    // All 200 posted while the disk still holds the first row's flush.
    EXPECT_EQ(Disk->FlushesEnded(), 0);
    // A wait of 0 ms asks whether all is written at this moment, without blocking.
    EXPECT_FALSE(Writer->WaitWritten(0ms));
    Disk->Release();
    // The 10 s are an upper limit for a slow machine, not a delay. The test stops here on failure,
    // as the file would still be incomplete.
    ASSERT_TRUE(Writer->WaitWritten(10s));
    EXPECT_EQ(ReadWholeFile(DayFile), Numbered(1, 200));
    // One flush for each row: rows are not gathered into a shared flush even when 200 are waiting.
    EXPECT_EQ(Disk->FlushesEnded(), 200);
    // The test's own thread must not be among those that flushed.
    EXPECT_EQ(Disk->FlushThreads().count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(Writer->Close(1s), std::nullopt);
}

TEST_F(FileWriterTest, ReportsReachTheTakerInOrderAndOnlyOnce) {
    // Atomic, so that a call from another thread cannot race with the read at the end; declared
    // before the writer, so it outlives it.
    std::atomic<int> Ready = 0;
    const auto Full = std::make_shared<TFullDisk>();
    const auto Writer = MakeWriter([&Ready] { ++Ready; }, TFullDisk::Opener(Full));
    // Written while there is room, so the file is already open and the later failures are told as
    // errors of writing, not of creating.
    Writer->Post(0, kNoon, "1");
    ASSERT_TRUE(Writer->WaitWritten(10s));
    EXPECT_TRUE(Writer->TakeReports().empty());
    const std::string Why = ": " + SystemErrorText(testkit::kDiskFull);
    // The same failure in two forms: the short text has the bare file name, the detail has the
    // full path.
    const TFileReport Failure{"Error writing log file Rows 2024.03.14.csv" + Why,
                              "Error writing log file " + DayFile + Why};
    Full->Fill("Rows ");
    Writer->Post(0, kNoon, "2");
    Writer->Post(0, kNoon, "3");
    ASSERT_TRUE(Writer->WaitWritten(10s));
    // Cleared after the wait, so rows 2 and 3 have both met the full disk by now.
    Full->Clear();
    // Two lost rows give two equal reports; they are not merged into one.
    EXPECT_EQ(Writer->TakeReports(),
              (std::vector<TWriterReport>{{0, false, Failure}, {0, false, Failure}}));
    EXPECT_TRUE(Writer->TakeReports().empty());
    Writer->Post(0, kNoon, "4");
    ASSERT_TRUE(Writer->WaitWritten(10s));
    // The first row that gets through after failures brings a report with Written true and the
    // number of rows lost in between.
    EXPECT_EQ(Writer->TakeReports(),
              (std::vector<TWriterReport>{
                  {0,
                   true,
                   {"Logging resumed in Rows 2024.03.14.csv; 2 rows could not be written.",
                    "Logging resumed in " + DayFile + "; 2 rows could not be written."}}}));
    // Two failures and one resumption; row 1, which went well, called nothing.
    EXPECT_EQ(Ready, 3);
    // Rows 2 and 3 are gone for good: a failed row is not tried again when the disk has room.
    EXPECT_EQ(ReadWholeFile(DayFile), kHeader + "\r\n1\r\n4\r\n");
    EXPECT_EQ(Writer->Close(1s), std::nullopt) << "every failure was taken and shown";
}

// Each report names its file: a full disk for one file leaves the other's rows alone.
TEST_F(FileWriterTest, ReportsNameTheFileTheyAreAbout) {
    std::vector<std::unique_ptr<TWriterFile>> Files;
    Files.push_back(std::make_unique<TDailyCsvFile>(Folder.Path(), "Rows", kHeader, kLogFileWords));
    Files.push_back(std::make_unique<TDailyCsvFile>(
        Folder.Path(), "Other", kHeader, kLogFileWords,
        [](const std::string& Path) -> std::unique_ptr<TDFileStream> {
            // The exception's class and message both come back in the report's detail, joined by
            // an equals sign.
            throw EFOpenError("Cannot create file " + Path);
        }));
    TFileWriter Writer(std::move(Files));
    // The failing file's row goes first, so row 1 of the other file has to get past the failure.
    Writer.Post(1, kNoon, "a");
    Writer.Post(0, kNoon, "1");
    ASSERT_TRUE(Writer.WaitWritten(10s));
    const std::vector<TWriterReport> Reports = Writer.TakeReports();
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].File, 1u);
    EXPECT_FALSE(Reports[0].Written);
    EXPECT_EQ(Reports[0].Report.Detail,
              "Error creating log file " + Folder / "Other 2024.03.14.csv" +
                  ":\r\nEFOpenError=Cannot create file " + Folder / "Other 2024.03.14.csv");
    EXPECT_EQ(ReadWholeFile(DayFile), Numbered(1, 1));
    EXPECT_EQ(Writer.Close(1s), std::nullopt) << "the failure was taken";
}

TEST_F(FileWriterTest, CloseWritesWhatIsQueued) {
    // Replaced before MakeWriter, which reads Disk. Ten rows at 20 ms take about 200 ms, far below
    // the 10 s given to Close.
    Disk = std::make_shared<TSlowDisk>(20ms);
    const auto Writer = MakeWriter();
    for (int N = 1; N <= 10; ++N) {
        Writer->Post(0, kNoon, std::to_string(N));
    }
    // No wait comes before it: Close itself has to empty the queue.
    EXPECT_EQ(Writer->Close(10s), std::nullopt);
    EXPECT_EQ(ReadWholeFile(DayFile), Numbered(1, 10));
    Writer->Post(0, kNoon, "11");  // a closed writer takes nothing more
    EXPECT_TRUE(Writer->WaitWritten(0ms)) << "nothing queued";
}

TEST_F(FileWriterTest, CloseCountsFailuresNobodySaw) {
    const auto Full = std::make_shared<TFullDisk>();
    const auto Writer = MakeWriter({}, TFullDisk::Opener(Full));
    Writer->Post(0, kNoon, "1");
    ASSERT_TRUE(Writer->WaitWritten(10s));
    Full->Fill("Rows ");
    Writer->Post(0, kNoon, "2");
    Writer->Post(0, kNoon, "3");
    // TakeReports was never called, so both failures are still untold and Close counts them, with
    // one detail for the two.
    EXPECT_EQ(Writer->Close(10s), "2 log rows could not be written.\r\nError writing log file " +
                                      DayFile + ": " + SystemErrorText(testkit::kDiskFull));
}

// A disk that never answers: closing gives up after its wait and says what was left, file by
// file.
TEST_F(FileWriterTest, CloseGivesUpOnAHangingDisk) {
    std::vector<std::unique_ptr<TWriterFile>> Files;
    Files.push_back(std::make_unique<TDailyCsvFile>(Folder.Path(), "Rows", kHeader, kLogFileWords,
                                                    TSlowDisk::Opener(Disk)));
    Files.push_back(std::make_unique<TDailyCsvFile>(Folder.Path(), "Events", kHeader,
                                                    kEventsFileWords, TSlowDisk::Opener(Disk)));
    TFileWriter Writer(std::move(Files));
    Disk->Hold();
    Writer.Post(0, kNoon, "1");
    Writer.Post(1, kNoon, "a");
    Writer.Post(0, kNoon, "2");
    // Without this wait Close could come before the first row reached the disk, and the count of
    // one flush begun would not be certain.
    ASSERT_TRUE(Disk->WaitFlushesBegun(1));  // the first row is in the disk, the others queued
    // The row held in its flush counts as unwritten too: rows 1 and 2 make 2 log rows, and a makes
    // 1 events row.
    EXPECT_EQ(Writer.Close(100ms),
              "2 log rows and 1 events row could not be written.\r\n2 log rows and 1 events row "
              "still waited for the disk when the files closed.");
    Disk->Release();  // the abandoned row ends on the writer's own; the rest are dropped
    EXPECT_TRUE(Disk->WaitFlushesEnded(1));
    // Still 1 after the release, so neither queued row went to the disk once Close had given up.
    EXPECT_EQ(Disk->FlushesBegun(), 1);
}

// A file whose rows each stand for its whole state, as the run journal's do: while the disk
// holds an earlier row, only the newest of its rows stays queued, and at the close none of
// them counts as a lost row.
TEST_F(FileWriterTest, OfAFileOfLatestStateOnlyTheNewestQueuedRowIsWritten) {
    class TLatest final : public TWriterFile {
      public:
        // Keeps a reference to the test's list, which therefore has to be declared before the
        // writer.
        explicit TLatest(std::vector<std::string>& Rows) : Rows_(Rows) {}
        TRowOutcome Append(const TLocalTime&, const std::string& Row) override {
            Rows_.push_back(Row);
            return {true, std::nullopt};
        }
        const TFileWords& Words() const override { return Words_; }
        bool LatestOnly() const override { return true; }

      private:
        std::vector<std::string>& Rows_;
        TFileWords Words_{"state file", "state", "", ""};
    };
    std::vector<std::string> Written;
    std::vector<std::unique_ptr<TWriterFile>> Files;
    Files.push_back(std::make_unique<TDailyCsvFile>(Folder.Path(), "Rows", kHeader, kLogFileWords,
                                                    TSlowDisk::Opener(Disk)));
    Files.push_back(std::make_unique<TLatest>(Written));
    TFileWriter Writer(std::move(Files));
    // Rows are taken in order, so with row 1 stuck in its flush the states a, b and c meet in the
    // queue and c replaces the others.
    Disk->Hold();
    Writer.Post(0, kNoon, "1");
    for (const char* State : {"a", "b", "c"}) {
        Writer.Post(1, kNoon, State);
    }
    Disk->Release();
    ASSERT_TRUE(Writer.WaitWritten(10s));
    EXPECT_EQ(Written, std::vector<std::string>{"c"});

    Disk->Hold();
    Writer.Post(0, kNoon, "2");
    Writer.Post(1, kNoon, "d");
    // The count runs on from the first half, so 2 means that row 2 is now in its flush and d is
    // queued behind it.
    ASSERT_TRUE(Disk->WaitFlushesBegun(2));
    // Row 2 is the one counted; the dropped state d is in neither number.
    EXPECT_EQ(Writer.Close(100ms),
              "1 log row could not be written.\r\n1 log row still waited "
              "for the disk when the files closed.");
    Disk->Release();
    EXPECT_TRUE(Disk->WaitFlushesEnded(2)) << "the abandoned row's flush, on the writer's own";
    EXPECT_EQ(Written, (std::vector<std::string>{"c"})) << "the queued state was dropped";
}

}  // namespace
}  // namespace quillon
