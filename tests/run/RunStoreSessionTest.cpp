// The run's store as the session writes it: whole over a long run, and never in the run's way
// when it cannot be read or written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "run/files/StoreTrend.h"
#include "run/record/RunJournal.h"
#include "run/record/RunReport.h"
#include "store/Sqlite.h"
#include "tests/common/TrendBucketList.h"
#include "tests/run/SessionFixture.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

constexpr const char* kStoreName = "Run 2024.03.14 09.05.07.sqlite";

class RunStoreSessionTest : public BenchSessionTest {
  protected:
    // Ticks of a sixteenth of a second, the readings wandering a little, until the run and its
    // end are done or Secs of run time have passed.
    void RunFor(double Secs) {
        for (int64_t k = 0;
             (Session->Running() || Session->Recovering()) && Session->Run().OverallSecs < Secs;
             ++k) {
            for (size_t i = 0; i < 8; ++i) {
                Devices.Scan[i] = 0.5 + 0.002 * std::sin(static_cast<double>(k + 7 * i) * 0.37);
            }
            Counter.AdvanceSeconds(1.0 / 16);
            Timers.TestTime().Fire();
            if (Session->Recovering()) {
                Recover();
            }
        }
    }
    // The events told as "Event|Relay|Detail" after the session took its files' reports, in
    // every events file of the day: a run gone on with begins one of its own.
    std::vector<std::string> ToldAfterReports() {
        EXPECT_TRUE(Session->WaitWritten(60s));
        Soon.RunAll();
        EXPECT_TRUE(Session->WaitWritten(60s));
        std::vector<std::string> Told;
        for (const char* Name : {"Events 2024.03.14.csv", "Events 2024.03.14_1.csv"}) {
            if (!std::filesystem::exists(Folder / Name)) {
                continue;
            }
            const std::vector<std::string> Lines = testkit::Lines(Folder / Name);
            for (size_t i = 1; i < Lines.size(); ++i) {
                const std::vector<std::string> Row = testkit::SplitCsv(Lines[i]);
                Told.push_back(Row.at(4) + "|" + Row.at(5) + "|" + Row.at(6));
            }
        }
        return Told;
    }
    std::string StorePath() const { return Folder / kStoreName; }
    // Ten minutes of two relays in cycles of two, a log row each.
    static void ShortRun(TTestPlan& plan) {
        plan.RepeatCycleSecs = 120;
        plan.CountdownTotalSecs = 600;
    }
};

// A hundred hours of eight relays: the store the run leaves holds every bucket of the trend the
// session kept, at every level, exactly. The session kept only the latest hours of its seconds
// and 16 s buckets in memory and reads the older ones from the store: a picture of any stretch
// is the one the whole trend would give.
TEST_F(RunStoreSessionTest, AHundredHourRunsStoreHoldsEveryBucketOfItsTrend) {
    Make([](TTestPlan& plan) {
        plan.PSMAX = 8;
        plan.ApplyRelayCount(8);
        plan.RepeatCycleSecs = 120;
        plan.CountdownTotalSecs = 100 * 3600;
    });
    ASSERT_TRUE(Session->Start());
    RunFor(1e9);
    ASSERT_FALSE(Session->Running());
    ASSERT_TRUE(Session->WaitWritten(60s));
    const TStoreTrend Stored = ReadStoreTrend(StorePath(), false);
    ASSERT_EQ(Stored.Fault, "");
    const TTrendData& Kept = Session->Trend().Data();
    EXPECT_GT(Stored.Seconds, 100 * 3600 / 10);
    // What memory holds, the store holds alike; how much memory let go depends on how far the
    // writer's thread had come, which the trend's own tests pin down.
    std::vector<testkit::TBucketRow> Held;
    for (const testkit::TBucketRow& Row : testkit::BucketList(Stored.Data)) {
        if (Row.Index >= Kept.Pyramid(Row.Lane).HeldFrom(Row.Level)) {
            Held.push_back(Row);
        }
    }
    EXPECT_GT(Held.size(), static_cast<size_t>(Stored.Seconds) / 10);
    EXPECT_TRUE(testkit::BucketList(Kept) == Held);
    // The whole run, an hour at the start, a minute at 20 hours: columns of 1/16 s to 3 min.
    struct TView {
        double From;
        double ColumnSecs;
    };
    for (const TView View : {TView{0, 100 * 3600.0 / 1920}, TView{0, 3600.0 / 1920},
                             TView{20 * 3600, 8}, TView{20 * 3600 + 30, 1.0 / 16}}) {
        std::array<TTrendSummary, 1920> FromStore{};
        std::array<TTrendSummary, 1920> FromSession{};
        for (int32_t Lane = 0; Lane < 8; ++Lane) {
            Stored.Data.Columns(Lane, View.From, View.ColumnSecs, FromStore);
            Kept.Columns(Lane, View.From, View.ColumnSecs, FromSession);
            int64_t Readings = 0;
            for (size_t C = 0; C < FromStore.size(); ++C) {
                SCOPED_TRACE("lane " + std::to_string(Lane) + ", view from " +
                             std::to_string(View.From) + " by " + std::to_string(View.ColumnSecs) +
                             ", column " + std::to_string(C));
                ASSERT_EQ(FromSession[C].Count, FromStore[C].Count);
                // The store keeps doubles where memory keeps floats.
                ASSERT_NEAR(FromSession[C].Min, FromStore[C].Min, 1e-6);
                ASSERT_NEAR(FromSession[C].Max, FromStore[C].Max, 1e-6);
                ASSERT_NEAR(FromSession[C].Mean(), FromStore[C].Mean(), 1e-6);
                Readings += FromStore[C].Count;
            }
            EXPECT_GT(Readings, 0);
        }
    }
    ASSERT_EQ(Stored.Data.Marks().size(), Kept.Marks().size());
    EXPECT_EQ(Stored.Data.Marks().back().Kind, tmEnd);
    EXPECT_EQ(Stored.Data.Marks().back().Text, Kept.Marks().back().Text);
    EXPECT_EQ(Stored.Plan.CountdownTotalSecs, 100 * 3600);
    ASSERT_TRUE(Stored.Started);
    EXPECT_EQ(Stored.Started->Hour, 9);
}

// The report of a run names its store once the run has closed it, whole, with its size and
// digest; checking the report finds it unchanged, and changed once a byte of it is.
TEST_F(RunStoreSessionTest, TheReportNamesTheClosedStoreAndItsCheckFindsItChanged) {
    Make(ShortRun);
    ASSERT_TRUE(Session->Start());
    RunFor(1e9);
    ASSERT_FALSE(Session->Running());
    ASSERT_TRUE(Session->WaitWritten(60s));
    std::string Report;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path())) {
        if (Entry.path().extension() == ".json" &&
            Entry.path().filename().string().rfind("Report ", 0) == 0) {
            Report = Entry.path().string();
        }
    }
    ASSERT_NE(Report, "");
    std::string Fault;
    const TRunReport Read = ReadReportFile(Report, Fault);
    ASSERT_EQ(Fault, "");
    ASSERT_EQ(Read.Files.back().Kind, "Store");
    EXPECT_EQ(Read.Files.back().Name, kStoreName);
    EXPECT_EQ(Read.Files.back().Bytes, std::filesystem::file_size(StorePath()));
    EXPECT_FALSE(std::filesystem::exists(StorePath() + "-wal"));
    const std::string Unchanged = std::string(kStoreName) + ": unchanged";
    TReportCheck Check = CheckReport(Report);
    EXPECT_TRUE(Check.Unchanged);
    EXPECT_EQ(std::count(Check.Lines.begin(), Check.Lines.end(), Unchanged), 1);

    std::string Bytes = testkit::ReadWholeFile(StorePath());
    Bytes[Bytes.size() / 2] ^= 0x20;
    testkit::WriteWholeFile(StorePath(), Bytes);
    Check = CheckReport(Report);
    EXPECT_FALSE(Check.Unchanged);
    EXPECT_EQ(
        std::count(Check.Lines.begin(), Check.Lines.end(), std::string(kStoreName) + ": CHANGED"),
        1);
}

// A store cut short at any byte, found as the run goes on after the program's end: refused with
// the reason, told once as a store error on the status line and in the events file, and left as
// it was; the run goes on with its trend in memory and ends as any other.
TEST_F(RunStoreSessionTest, ADamagedStoreIsRefusedWithItsReasonAndTheRunGoesOn) {
    std::mt19937 Random(14032024);
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        Make(ShortRun);
        ASSERT_TRUE(Session->Start());
        RunFor(300);
        ASSERT_TRUE(Session->WaitWritten(60s));
        Session->Close("The test ended the program");
        // Its calls for the session's thread run while it is there to take them.
        Soon.RunAll();
        const std::string Whole = testkit::ReadWholeFile(StorePath());
        const size_t Cut = std::uniform_int_distribution<size_t>(1, Whole.size() - 1)(Random);
        SCOPED_TRACE("cut at " + std::to_string(Cut) + " of " + std::to_string(Whole.size()));
        testkit::WriteWholeFile(StorePath(), Whole.substr(0, Cut));

        Make(ShortRun);
        const std::optional<TJournalRead> Read = ReadJournalFile(JournalPath, 8);
        ASSERT_TRUE(Read && Read->Journal) << (Read ? Read->Fault : "no journal");
        ASSERT_TRUE(Session->ResumeInterrupted(*Read->Journal));
        RunFor(400);
        ASSERT_TRUE(Session->Running());
        const std::vector<std::string> Told = ToldAfterReports();
        const std::string Refused = "Store error||Store error: cannot read " + StorePath() + ": ";
        ASSERT_EQ(std::count_if(
                      Told.begin(), Told.end(),
                      [&](const std::string& Line) { return Line.rfind("Store error", 0) == 0; }),
                  1);
        const auto Error = std::find_if(Told.begin(), Told.end(), [&](const std::string& Line) {
            return Line.rfind(Refused, 0) == 0;
        });
        ASSERT_NE(Error, Told.end());
        EXPECT_GT(Error->size(), Refused.size() + 50) << *Error << ": a reason";
        EXPECT_NE(Window.USBReport.find("Store error"), std::string::npos) << Window.USBReport;
        // The trend goes on in memory from where the run went on.
        EXPECT_GT(Session->Trend().Data().EndSecs(), 390);
        RunFor(1e9);
        EXPECT_FALSE(Session->Running());
        EXPECT_TRUE(Session->WaitWritten(60s));
        EXPECT_EQ(testkit::ReadWholeFile(StorePath()), Whole.substr(0, Cut)) << "left alone";
        Session->Close("The test ended");
        Soon.RunAll();
        Session.reset();
        for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path())) {
            std::filesystem::remove(Entry.path());
        }
    }
}

// A store another program holds locked: the batch that cannot go in is told once as a store
// error, and the run goes on without the store while its log rows go in.
TEST_F(RunStoreSessionTest, AStoreThatCannotBeWrittenIsToldOnceAndTheRunGoesOn) {
    Make(ShortRun);
    ASSERT_TRUE(Session->Start());
    RunFor(10);
    ASSERT_TRUE(Session->WaitWritten(60s));
    std::string Fault;
    TSqlite Holder(StorePath(), false, Fault);
    ASSERT_EQ(Fault, "");
    ASSERT_EQ(Holder.Execute("BEGIN EXCLUSIVE"), "");
    RunFor(20);
    std::vector<std::string> Told = ToldAfterReports();
    ASSERT_EQ(Holder.Execute("COMMIT"), "");
    const std::string Locked = "Store error||Store error: cannot write " + StorePath() +
                               ": database is locked; the run goes on with its trend in memory";
    EXPECT_EQ(std::count(Told.begin(), Told.end(), Locked), 1);
    const size_t LogRows = Rows("Log").size();
    RunFor(200);
    Told = ToldAfterReports();
    EXPECT_EQ(
        std::count_if(Told.begin(), Told.end(),
                      [](const std::string& Line) { return Line.rfind("Store error", 0) == 0; }),
        1);
    EXPECT_GT(Rows("Log").size(), LogRows);
    EXPECT_TRUE(Session->Running());
}

}  // namespace
}  // namespace quillon
