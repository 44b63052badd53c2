#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "tests/common/FullDisk.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SlowDisk.h"
#include "tests/window/RunFixture.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

class LogFileTest : public RunTest {
  protected:
    // One relay closed 0..16 s of a 17 s cycle: a row at second 8 of each cycle, eight cycles.
    void StartLogging() {
        Start([](TTestPlan& plan) {
            plan.PSCount = 1;
            plan.RepeatCycleSecs = 17;
            plan.CountdownTotalSecs = 17 * 8;
        });
    }
    // Runs the clocks through one more cycle, and so past one more log point.
    void RunCycle() {
        for (int k = 0; k < 17 * 16; ++k) {
            Tick(1.0 / 16);
        }
    }
    // The lines of a file without their CR LF.
    static std::vector<std::string> LogLines(const std::string& path) {
        const std::string text = testkit::ReadWholeFile(path);
        std::vector<std::string> lines;
        for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }
    static std::string Field(const std::string& line, int index) {
        size_t start = 0;
        for (int i = 0; i < index; ++i) {
            start = line.find(',', start) + 1;
        }
        return line.substr(start, line.find(',', start) - start);
    }
    // Ticks until the next row has been posted to the log's writer.
    void TickToNextRow() {
        for (int k = 0; k < 17 * 16 && !F().Run().LogArmed; ++k) {
            Tick(1.0 / 16);
        }
        for (int k = 0; k < 17 * 16 && F().Run().LogArmed; ++k) {
            Tick(1.0 / 16);
        }
    }
    // For a case of its own: no log files, and the relays open as a finished run leaves them.
    void StartOver() {
        for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
            std::filesystem::remove_all(entry.path());
        }
        Devices.SetReadBack(kRelayBoardIndex, 255);
    }

    const std::string DayFile = Folder + "/Log 2024.03.14.csv";
    const std::string NextFile = Folder + "/Log 2024.03.14_1.csv";
};

TEST_F(LogFileTest, RowsAfterTheFileWasDeletedMovedOrCutShortGoIntoANewFile) {
    struct TCase {
        const char* What;
        std::function<void(const std::string&)> Do;
        const char* Notice;
        bool NameFree;  // the search finds the day's own name free again
    };
    const std::string moved = Folder + "/moved.csv";
    const TCase cases[] = {
        {"deleted", [](const std::string& day) { std::filesystem::remove(day); },
         " was deleted, moved or replaced", true},
        {"moved", [&moved](const std::string& day) { std::filesystem::rename(day, moved); },
         " was deleted, moved or replaced", true},
        {"cut short", [](const std::string& day) { std::filesystem::resize_file(day, 100); },
         " was cut short", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        StartOver();
        StartLogging();
        RunCycle();
        ASSERT_TRUE(F().WaitLogWritten());
        const std::string firstRows = testkit::ReadWholeFile(DayFile);
        ASSERT_EQ(LogLines(DayFile).size(), 2u);

        c.Do(DayFile);
        RunCycle();
        ASSERT_TRUE(F().WaitLogWritten());
        Tick();
        const std::string newFile = c.NameFree ? DayFile : NextFile;
        const std::string newName = std::filesystem::path(newFile).filename().string();
        EXPECT_EQ(USBReport(), "Log file Log 2024.03.14.csv" + std::string(c.Notice) +
                                   "; rows go on in " + newName + ".");
        const std::vector<std::string> next = LogLines(newFile);
        ASSERT_EQ(next.size(), 2u);
        EXPECT_EQ(next[0], firstRows.substr(0, firstRows.find("\r\n")));
        EXPECT_EQ(Field(next[1], 21), "0:01:51");
        if (std::string(c.What) == "moved") {
            EXPECT_EQ(testkit::ReadWholeFile(moved), firstRows);
        }
        if (std::string(c.What) == "cut short") {
            EXPECT_EQ(testkit::ReadWholeFile(DayFile), firstRows.substr(0, 100));
        }
    }
}

TEST_F(LogFileTest, AfterFailedRowsTheNextRowSaysLoggingResumedAndHowManyWereLost) {
    const auto disk = std::make_shared<TFullDisk>();
    OpenCsvFile = TFullDisk::Opener(disk);
    StartLogging();
    RunCycle();
    ASSERT_TRUE(F().WaitLogWritten());
    disk->Fill("Log ");
    RunCycle();
    RunCycle();
    ASSERT_TRUE(F().WaitLogWritten());
    Tick();
    // The line names the file; its tooltip has the whole path.
    const std::string why = ": " + SystemErrorText(testkit::kDiskFull);
    EXPECT_EQ(USBReport(), "Error writing log file Log 2024.03.14.csv" + why);
    EXPECT_EQ(C().USBReportLabel->toolTip().toStdString(),
              "Error writing log file " + DayFile + why);
    disk->Clear();
    RunCycle();
    ASSERT_TRUE(F().WaitLogWritten());
    Tick();
    EXPECT_EQ(USBReport(), "Logging resumed in Log 2024.03.14.csv; 2 rows could not be written.");
    const std::vector<std::string> lines = LogLines(DayFile);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Field(lines[1], 21), "0:02:08");
    EXPECT_EQ(Field(lines[2], 21), "0:01:17");
}

// A row of a tick whose scan failed has nothing measured to show: its Read fields are empty,
// its Set fields as ever.
TEST_F(LogFileTest, ARowOfATickWhoseScanFailedHasNoReadings) {
    StartLogging();
    TickTo(7.9);
    Devices.FailCall(dcGetScanV, Devices.CallCount(dcGetScanV) + 1, 4, 20);
    for (int k = 0; k < 20 && F().Run().LogArmed; ++k) {
        Tick();
    }
    ASSERT_FALSE(F().Run().LogArmed);
    ASSERT_TRUE(F().WaitLogWritten());
    const std::vector<std::string> lines = LogLines(DayFile);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Field(lines[1], 4), "5");
    EXPECT_EQ(Field(lines[1], 5), "");
    EXPECT_EQ(Field(lines[1], 21), "0:02:08");
}

TEST_F(LogFileTest, DatesKeepTheLocalesOrderWithAFourDigitYearAndAsciiDigits) {
    const std::pair<QLocale, std::string> cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/14/2024"},
        {QLocale(QLocale::German, QLocale::Germany), "14.03.2024"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "14/3/2024"},
    };
    for (const auto& [locale, date] : cases) {
        SCOPED_TRACE(locale.name().toStdString());
        StartOver();
        Locale = locale;
        StartLogging();
        RunCycle();
        ASSERT_TRUE(F().WaitLogWritten());
        const std::vector<std::string> lines = LogLines(DayFile);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(Field(lines[1], 0), date);
        // Both finish estimates lie on the clock's day, 14 March 2024.
        EXPECT_TRUE(C().DoneAllLabel->text().endsWith(QString::fromStdString(" @ " + date)))
            << C().DoneAllLabel->text().toStdString();
        EXPECT_TRUE(C().DoneCycleLabel->text().endsWith(QString::fromStdString(" @ " + date)))
            << C().DoneCycleLabel->text().toStdString();
    }
}

// The disk holds every flush: the ticks go on at their pace while the rows queue up, and once
// it lets go every row reaches the file in its order.
TEST_F(LogFileTest, ASlowDiskNeitherHoldsUpTheTicksNorLosesOrReordersRows) {
    const auto disk = std::make_shared<TSlowDisk>(0ms);
    OpenCsvFile = TSlowDisk::Opener(disk);
    disk->Hold();
    StartLogging();
    for (int cycle = 0; cycle < 4; ++cycle) {
        RunCycle();
    }
    EXPECT_EQ(F().Run().CyclesDone, 4);
    EXPECT_EQ(disk->FlushesEnded(), 0) << "a tick waited for the disk";
    disk->Release();
    ASSERT_TRUE(F().WaitLogWritten());
    const std::vector<std::string> lines = LogLines(DayFile);
    ASSERT_EQ(lines.size(), 5u);
    const char* left[] = {"0:02:08", "0:01:51", "0:01:34", "0:01:17"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Field(lines[row + 1], 21), left[row]);
    }
    EXPECT_EQ(disk->FlushThreads().count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(USBReport(), "");
}

// Rows still queued as the window closes are written before it goes.
TEST_F(LogFileTest, ClosingTheWindowWritesTheQueuedRows) {
    const auto disk = std::make_shared<TSlowDisk>(20ms);
    OpenCsvFile = TSlowDisk::Opener(disk);
    disk->Hold();
    StartLogging();
    for (int cycle = 0; cycle < 3; ++cycle) {
        RunCycle();
    }
    disk->Release();
    Form.reset();
    EXPECT_EQ(LogLines(DayFile).size(), 4u);
    EXPECT_TRUE(Feedback.Errors.empty());
}

// Files on the disk that keep, while they are open, their paths among those open.
class TTrackedFiles {
  public:
    static TCsvFileOpener Opener(std::shared_ptr<TTrackedFiles> files) {
        return [files](const std::string& path) -> std::unique_ptr<TDFileStream> {
            return std::make_unique<TStream>(path, files);
        };
    }
    std::set<std::string> Open() const {
        const std::lock_guard guard(Lock_);
        return Paths_;
    }

  private:
    class TStream final : public TDFileStream {
      public:
        TStream(const std::string& path, std::shared_ptr<TTrackedFiles> files)
            : TDFileStream(path, dfCreate | dfRead | dfWrite), Files_(std::move(files)) {
            const std::lock_guard guard(Files_->Lock_);
            Files_->Paths_.insert(path);
        }
        ~TStream() override {
            const std::lock_guard guard(Files_->Lock_);
            Files_->Paths_.erase(FileName());
        }

      private:
        std::shared_ptr<TTrackedFiles> Files_;
    };

    mutable std::mutex Lock_;
    std::set<std::string> Paths_;
};

// Midnight falls between two log points: the next row and the next event begin the new day's
// files, with the new date, and the old day's files are let go.
TEST_F(LogFileTest, AfterMidnightRowsAndEventsGoOnInTheNewDaysFiles) {
    const auto files = std::make_shared<TTrackedFiles>();
    OpenCsvFile = TTrackedFiles::Opener(files);
    Clock.Time = {2024, 3, 14, 23, 59, 59, 0};
    StartLogging();
    RunCycle();
    ASSERT_TRUE(F().WaitLogWritten());
    Clock.Time = {2024, 3, 15, 0, 0, 1, 0};
    RunCycle();
    C().GoButton->click();  // Pause, an event of the new day
    ASSERT_TRUE(F().WaitLogWritten());

    const std::string nextLog = Folder + "/Log 2024.03.15.csv";
    const std::string nextEvents = Folder + "/Events 2024.03.15.csv";
    const std::string nextStats = Folder + "/Stats 2024.03.15.csv";
    const std::vector<std::string> before = LogLines(DayFile);
    const std::vector<std::string> after = LogLines(nextLog);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]) << "the new day's file begins with the header";
    EXPECT_EQ(Field(before[1], 0) + " " + Field(before[1], 1), "3/14/2024 23:59:59");
    EXPECT_EQ(Field(after[1], 0) + " " + Field(after[1], 1), "3/15/2024 0:00:01");
    const std::vector<std::string> oldEvents = LogLines(Folder + "/Events 2024.03.14.csv");
    const std::vector<std::string> newEvents = LogLines(nextEvents);
    ASSERT_EQ(oldEvents.size(), 2u);
    ASSERT_EQ(newEvents.size(), 2u);
    EXPECT_EQ(Field(oldEvents[1], 4), "\"Started\"");
    EXPECT_EQ(Field(newEvents[1], 0) + " " + Field(newEvents[1], 4), "3/15/2024 \"Paused\"");
    EXPECT_EQ(files->Open(), (std::set<std::string>{nextLog, nextEvents, nextStats}));
}

// The disk holds every flush as the window closes during a run: the box says how many rows
// of each file were still waiting (the events file's is the program's end), and the row the
// writer finishes after the window is gone reports to nobody.
TEST_F(LogFileTest, ClosingOnAHangingDiskNamesTheRowsStillWaiting) {
    const auto disk = std::make_shared<TSlowDisk>(0ms);
    OpenCsvFile = TSlowDisk::Opener(disk);
    StartLogging();
    RunCycle();
    ASSERT_TRUE(F().WaitLogWritten());
    disk->Hold();
    RunCycle();
    RunCycle();
    ASSERT_TRUE(disk->WaitFlushesBegun(disk->FlushesEnded() + 1));
    Form.reset();
    const std::vector<std::string> told{
        "2 log rows, 1 events row and 2 statistics rows could not be written.\r\n2 log rows, 1 "
        "events row and 2 statistics rows still waited for the disk when the files closed."};
    EXPECT_EQ(Feedback.Errors, told);

    disk->Release();
    EXPECT_TRUE(disk->WaitFlushesEnded(disk->FlushesBegun()))
        << "the abandoned row's flush, on the writer's own";
    QCoreApplication::processEvents();
    EXPECT_EQ(Feedback.Errors, told);
    EXPECT_EQ(LogLines(DayFile).size(), 3u) << "the header, the row before and the abandoned row";
}

// The status line goes with the window: a row that failed unseen is told in the error box, with
// the statistics row beside it on the same full disk.
TEST_F(LogFileTest, ARowLostAsTheWindowClosesIsReportedInTheErrorBox) {
    const auto disk = std::make_shared<TFullDisk>();
    OpenCsvFile = TFullDisk::Opener(disk);
    StartLogging();
    TickToNextRow();
    ASSERT_TRUE(F().WaitLogWritten());
    disk->Fill("Log ");
    disk->Fill("Stats ");
    TickToNextRow();
    Form.reset();
    EXPECT_EQ(Feedback.Errors,
              std::vector<std::string>{
                  "1 log row and 1 statistics row could not be written.\r\nError writing "
                  "statistics file " +
                  Folder + "/Stats 2024.03.14.csv: " + SystemErrorText(testkit::kDiskFull)});
}

}  // namespace
}  // namespace quillon
