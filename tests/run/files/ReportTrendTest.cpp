/*
 * Writes a small run store to disk, names it in a report with its size and digest, and has
 * ReadReportTrend draw from it. The store is used while it still matches the report; once changed
 * or gone it yields to the statistics rows and a fault text gives the reason.
 */
#include <gtest/gtest.h>

#include "model/PlanFileJson.h"
#include "run/files/ReportTrend.h"
#include "store/RunStoreWriter.h"
#include "support/Sha256.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

// A report of two relays naming a store of a minute beside it, each second read 5 V but
// second 30, whose spike to 5.3 V only the store holds at full precision; no statistics file.
struct TStoredRun {
    testkit::TScratchFolder Folder;
    TRunReport Report;
    const std::string Name = "Run 2027.01.02 09.00.00.sqlite";

    TStoredRun() {
        Report.Plan.PSMAX = 2;
        Report.Plan.ApplyRelayCount(2);
        Report.Started = {2027, 1, 2, 9, 0, 0, 0};
        Report.Ended = {2027, 1, 2, 9, 1, 0, 0};
        Report.RunSecs = 60;
        std::string Fault;
        // The store is opened with the plan as JSON and the start time, the same plan and start as
        // the report's.
        auto Store = TRunStoreWriter::Open(
            Folder / Name, {PlanFileJson(Report.Plan).Text(), "2027-01-02T09:00:00"}, Fault);
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(Store) << Fault;
        TStoreBatch Batch;
        for (int64_t s = 0; s < 60; ++s) {
            TStoreSecond Row{s, {}};
            for (int i = 0; i < 2; ++i) {
                // Lowest, highest, sum and count of 67 readings. In second 30 one of them is 5.3,
                // so the sum is 330 + 5.3 = 335.3; elsewhere it is 335.
                Row.Relays[i] = {5, s == 30 ? 5.3 : 5, 5 * 66 + (s == 30 ? 5.3 : 5), 67};
            }
            Batch.Seconds.push_back(Row);
        }
        Batch.Marks.push_back({"halt", 30.5, "PS2 out of its band"});
        EXPECT_EQ(Store->Write(Batch), "");
        // Closed before the digest is taken, which has to be that of the finished file.
        EXPECT_EQ(Store->Close(), "");
        const std::optional<TFileDigest> Digest = FileDigest(Folder / Name);
        Report.Files.push_back({"Store", Name, Digest->Bytes, Digest->Sha256});
    }
};

TEST(ReportTrend, APlotIsDrawnFromTheStoreBesideTheReport) {
    const TStoredRun Run;
    const TReportTrend Read = ReadReportTrend(Run.Report, Run.Folder.Path());
    EXPECT_TRUE(Read.FromStore);
    EXPECT_EQ(Read.StoreFault, "");
    EXPECT_EQ(Read.Trend.Rows, 60);
    ASSERT_EQ(Read.Trend.Data.LaneCount(), 2);
    // Sixty columns of one second each, so a column's index is its second.
    std::array<TTrendSummary, 60> Seconds{};
    Read.Trend.Data.Columns(1, 0, 1, Seconds);
    EXPECT_FLOAT_EQ(static_cast<float>(Seconds[30].Max), 5.3f);
    // The second beside the spike stays at 5, so the spike is not smeared over its neighbours.
    EXPECT_EQ(Seconds[29].Max, 5);
    ASSERT_EQ(Read.Trend.Data.Marks().size(), 1u);
    EXPECT_EQ(Read.Trend.Data.Marks()[0].Kind, tmHalt);
    EXPECT_EQ(Read.Trend.Data.Marks()[0].Secs, 30.5);
}

// A store that no longer holds what the report says, or is gone, gives way to the statistics
// rows, and says why.
TEST(ReportTrend, AStoreChangedOrGoneGivesWayToTheStatisticsRows) {
    struct TCase {
        const char* Name;
        void (*Spoil)(const std::string& Path);
        const char* Why;
    };
    const TCase Cases[] = {
        {"changed",
         [](const std::string& Path) {
             std::string Bytes = testkit::ReadWholeFile(Path);
             // Flips one bit near the end. The size stays the same, so the digest is what gives
             // the change away.
             Bytes[Bytes.size() - 10] ^= 1;
             testkit::WriteWholeFile(Path, Bytes);
         },
         ": changed since the report"},
        {"gone", [](const std::string& Path) { std::filesystem::remove(Path); }, ": missing"},
    };
    for (const TCase& Case : Cases) {
        // A new run for each case, since the case before has spoiled its store.
        const TStoredRun Run;
        Case.Spoil(Run.Folder / Run.Name);
        const TReportTrend Read = ReadReportTrend(Run.Report, Run.Folder.Path());
        EXPECT_FALSE(Read.FromStore) << Case.Name;
        EXPECT_EQ(Read.StoreFault, Run.Name + Case.Why) << Case.Name;
        EXPECT_EQ(Read.Trend.Rows, 0) << Case.Name << ": no statistics file either";
    }
}

}  // namespace
}  // namespace quillon
