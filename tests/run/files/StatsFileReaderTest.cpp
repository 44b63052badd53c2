/*
 * Reads statistics files back and builds trends from them, with rows made by the statistics
 * writer's own StatsRowLine. ReadStatsFile is strict about the header, which ends the reading with
 * an error, but passes over a bad row and counts it. ReadStatsTrend goes further: it takes a
 * report, finds the files it lists, keeps the rows that belong to the run and tells what is
 * missing. TReportedRun sets up such a report and its folder, and a test has to add its files and
 * events before reading the trend.
 */
#include "run/files/StatsFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run/files/StatsLog.h"
#include "run/files/StatsTrend.h"
#include "support/Sha256.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

const std::string kHeaderLine = std::string(kStatsHeader) + "\r\n";

// A row as the statistics file's writer makes it: three relays in use, PS1 reading 4.9 to 5.1
// (mean 5.02, 600 readings), PS2 nothing in the interval, PS3 7 readings of 12.
std::string Row(int32_t Hour, int32_t Minute, int32_t RunSecs, int32_t PSCount = 3) {
    TRelayStats Interval;
    for (int k = 0; k < 600; ++k) {
        // One reading of 4.9, one of 5.1 and 598 of 5.02 give a mean of 3011.96 / 600 = 5.0199,
        // which the file holds as 5.02.
        Interval[0].Add(k == 0 ? 4.9 : k == 1 ? 5.1 : 5.02);
    }
    for (int k = 0; k < 7; ++k) {
        Interval[2].Add(12);
    }
    const TLocalTime Time{2027, 1, 2, Hour, Minute, 0, 0};
    return StatsRowLine(Time, "1/2/2027", RunSecs, PSCount, Interval) + "\r\n";
}

TEST(StatsFileReaderTest, RowsReadBackAndThoseThatDoNotArePassedOverAndTold) {
    const std::string Good = Row(9, 0, 3600);
    std::string NoNumber = Row(9, 1, 3660);
    // The first 5.1 in the row is PS1's Max, field 5, as the expected text says.
    NoNumber.replace(NoNumber.find("5.1"), 3, "5.x");
    std::string LfRow = Row(9, 2, 3720);
    // Takes the CR out and leaves the LF as the line end.
    LfRow.erase(LfRow.size() - 2, 1);
    // A bad row raises Unread and leaves Error empty; a bad header sets Error and gives no rows. A
    // row cut short at the file's end is neither, as it may still be in writing. A row has 3 + 8 *
    // 4 = 35 fields, so three filled fields and 33 commas make 36. With a count of 5 but no Min,
    // the row is refused rather than read as empty.
    const struct {
        const char* Name;
        std::string Text;
        size_t Rows;
        int32_t Unread;
        std::string FirstUnread;
        std::string Error;
    } Cases[] = {
        {"an empty line, CR LF and LF line ends", kHeaderLine + Good + "\n" + LfRow, 2, 0, "", ""},
        {"a row that is no number among good ones", kHeaderLine + Good + NoNumber + Good, 2, 1,
         "Line 3, field 5 \"PS1 Max\": \"5.x\" is not a number.", ""},
        {"cut short in its last row", kHeaderLine + Good + Good.substr(0, 30), 1, 0, "", ""},
        {"cut short in its header", kHeaderLine.substr(0, 20), 0, 0, "",
         "The file holds no header line: a statistics file begins with one."},
        {"a field too many",
         kHeaderLine + "1/2/2027,9:00:00,1:00:00" + std::string(33, ',') + "\r\n", 0, 1,
         "Line 2: 36 fields where a statistics row has 35.", ""},
        {"a count beside no extremes",
         kHeaderLine + "1/2/2027,9:00:00,1:00:00,,,,5" + std::string(28, ',') + "\r\n", 0, 1,
         "Line 2, field 4 \"PS1 Min\": \"\" is not a number.", ""},
        {"a mean outside its extremes",
         kHeaderLine + "1/2/2027,9:00:00,1:00:00,4.9,5.1,5.2,3" + std::string(28, ',') + "\r\n", 0,
         1, "Line 2, field 6 \"PS1 Mean\": \"5.2\" does not lie between the row's Min and Max.",
         ""},
        {"a time that is none", kHeaderLine + Row(9, 0, 3600).replace(9, 7, "9h00"), 0, 1,
         "Line 2, field 2 \"Time\": \"9h00\" is not a time (h:mm:ss).", ""},
        {"another file's header", "\"Date\",\"Time\"\r\n" + Good, 0, 0, "",
         "Line 1 is not the header of a statistics file."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TStatsFileRead Read = ReadStatsFile(Case.Text);
        EXPECT_EQ(Read.Rows.size(), Case.Rows);
        EXPECT_EQ(Read.Unread, Case.Unread);
        EXPECT_EQ(Read.FirstUnread, Case.FirstUnread);
        EXPECT_EQ(Read.Error, Case.Error);
    }
}

TEST(StatsFileReaderTest, ARowHoldsEachRelaysIntervalAndNothingForOneNotInUse) {
    // 100 hours and 61 seconds, written as 100:01:01: the hours have to read back with three
    // digits.
    const TStatsFileRead Read = ReadStatsFile(kHeaderLine + Row(9, 0, 100 * 3600 + 61));
    ASSERT_EQ(Read.Rows.size(), 1u) << Read.FirstUnread;
    const TStatsFileRow& R = Read.Rows[0];
    EXPECT_EQ(R.Line, 2);
    EXPECT_EQ(R.ClockSecs, 9 * 3600);
    EXPECT_EQ(R.RunSecs, 100 * 3600 + 61) << "run times past 99 hours";
    EXPECT_EQ(R.Relays[0].Min, 4.9);
    EXPECT_EQ(R.Relays[0].Max, 5.1);
    // The file's mean is rounded, so it can be off by half of its third decimal.
    EXPECT_NEAR(R.Relays[0].Mean(), 5.02, 0.0005);
    EXPECT_EQ(R.Relays[0].Count, 600u);
    EXPECT_EQ(R.Relays[1].Count, 0u) << "in use, nothing read";
    EXPECT_EQ(R.Relays[2].Count, 7u);
    EXPECT_EQ(R.Relays[3].Count, 0u) << "not in use";
}

// A report of a run from 9:00 to 10:00, three relays, and the statistics files beside it.
struct TReportedRun {
    testkit::TScratchFolder Folder;
    TRunReport Report;

    TReportedRun() {
        Report.Plan.PSMAX = 3;
        Report.Plan.ApplyRelayCount(3);
        Report.Started = {2027, 1, 2, 9, 0, 0, 250};
        Report.Ended = {2027, 1, 2, 10, 0, 0, 400};
        Report.RunSecs = 3600;
    }
    // Writes all of Text but reports the size and digest of its first ReportedBytes alone, as when
    // other runs went on writing to the day's file after the report.
    void File(const std::string& Name, const std::string& Text, size_t ReportedBytes) {
        testkit::WriteWholeFile(Folder / Name, Text);
        Report.Files.push_back(
            {"Stats", Name, ReportedBytes, Sha256Hex(Text.substr(0, ReportedBytes))});
    }
    // The trend's readings of PS1 in one column over the whole run.
    TTrendSummary All(const TStatsTrend& Trend) const {
        std::array<TTrendSummary, 1> Column;
        // One column of a million seconds takes in the whole run of 3600 s.
        Trend.Data.Columns(0, 0, 1e6, Column);
        return Column[0];
    }
};

// The run's rows come from each file as far as the report says it went: the rows of the runs
// before and after it in the same day's file are left out; a file gone, cut short or changed
// gives what it holds and says so.
TEST(StatsTrendTest, TheRunsRowsAreReadAndWhatIsMissingIsTold) {
    const std::string Before = Row(8, 59, 3540);  // the run before, at 8:59
    const std::string During = Row(9, 30, 1800) + Row(10, 0, 3600);
    const std::string After = Row(10, 1, 60);
    const std::string Day = "Stats 2027.01.02.csv";
    const struct {
        const char* Name;
        // A std::function and not a plain function pointer, because the cases capture the rows
        // made above.
        std::function<void(TReportedRun&)> Make;
        int64_t Rows;
        std::vector<std::string> Missing;
    } Cases[] = {
        {"other runs in the same file",
         [&](TReportedRun& R) {
             // The earlier run's row lies inside the reported bytes and has to be dropped by its
             // time, 8:59; the later one lies past them.
             const std::string Text = kHeaderLine + Before + During;
             R.File(Day, Text + After, Text.size());
         },
         2,
         {}},
        {"a file cut short",
         [&](TReportedRun& R) {
             const std::string Text = kHeaderLine + During;
             R.File(Day, Text, Text.size());
             // Ten bytes less take the line end off the last row, so it no longer counts and one
             // row of two is left.
             std::filesystem::resize_file(R.Folder / Day, Text.size() - 10);
         },
         1,
         {Day + ": " + std::to_string(kHeaderLine.size() + During.size() - 10) + " of the " +
          std::to_string(kHeaderLine.size() + During.size()) +
          " bytes the report says it held, read as far as it goes"}},
        {"a file changed and a file gone",
         [&](TReportedRun& R) {
             std::string Text = kHeaderLine + During;
             R.File(Day, Text, Text.size());
             // Replaces one character by another: the size still fits the report and the digest
             // does not. The first row's PS1 Max becomes x.1, so that row is passed over and the
             // second remains.
             Text[Text.find("5.1")] = 'x';
             testkit::WriteWholeFile(R.Folder / Day, Text);
             // Has to exist to be put in the report with its size and digest; it is removed right
             // after.
             R.File("Stats 2027.01.03.csv", kHeaderLine, kHeaderLine.size());
             std::filesystem::remove(R.Folder / "Stats 2027.01.03.csv");
         },
         1,
         {Day + ": changed since the report, read as it is now",
          Day + ": 1 row passed over, the first: Line 2, field 5 \"PS1 Max\": \"x.1\" is not a "
                "number.",
          "Stats 2027.01.03.csv: missing"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TReportedRun Run;
        Case.Make(Run);
        const TStatsTrend Trend = ReadStatsTrend(Run.Report, Run.Folder.Path());
        EXPECT_EQ(Trend.Rows, Case.Rows);
        EXPECT_EQ(Trend.Missing, Case.Missing);
        // Every row of the run holds 600 PS1 readings, so a row dropped or taken twice would show
        // in the sum.
        EXPECT_EQ(Run.All(Trend).Count, 600u * Case.Rows);
        ASSERT_EQ(Trend.Data.LaneCount(), 3);
        // The tolerance comes from the report's plan, as a statistics row holds none.
        EXPECT_EQ(Trend.Data.Lane(0).Bands.front().TolV, 0.1);
    }
}

// A Reset sets the run's clock back to 0: the rows after it go on after those before, and the
// marks stand where their rows do.
TEST(StatsTrendTest, AResetMovesTheRowsAfterItOnAndTheMarksWithThem) {
    TReportedRun Run;
    // The run time falls from 600 to 300 between the first two rows. With the Reset at 900 s the
    // rows belong at 600, 900 + 300 = 1200 and 900 + 900 = 1800 s.
    const std::string Text = kHeaderLine + Row(9, 10, 600) + Row(9, 20, 300) + Row(9, 30, 900);
    Run.File("Stats 2027.01.02.csv", Text, Text.size());
    const auto Event = [](int32_t Minute, int32_t RunSecs, TRunEventKind Kind) {
        return TRunEvent{{2027, 1, 2, 9, Minute, 0, 0}, RunSecs, 0, Kind, "", ""};
    };
    // The halt comes before the Reset and keeps its 540 s; the resumption after it moves to 900 +
    // 600 = 1500 s.
    Run.Report.Tally.Events = {Event(9, 540, reHalted), Event(15, 900, reReset),
                               Event(25, 600, reResumed)};
    const TStatsTrend Trend = ReadStatsTrend(Run.Report, Run.Folder.Path());
    ASSERT_EQ(Trend.Data.Marks().size(), 3u);
    EXPECT_EQ(Trend.Data.Marks()[0].Secs, 540);
    EXPECT_EQ(Trend.Data.Marks()[1].Secs, 900);
    EXPECT_EQ(Trend.Data.Marks()[1].Kind, tmReset);
    EXPECT_EQ(Trend.Data.Marks()[2].Secs, 1500);
    EXPECT_EQ(Trend.EndSecs, 900 + 3600) << "the run time at its end, after the Reset's 900 s";
    // One column for each second up to the last row at 1800 s.
    std::vector<TTrendSummary> Seconds(1800);
    Trend.Data.Columns(0, 0, 1, Seconds);
    // The rows stand 600 s apart, so each third of the time must hold one row's 600 readings; a
    // wrong shift would leave one third empty and another too full.
    for (size_t Third = 0; Third < 3; ++Third) {
        uint32_t Count = 0;
        for (size_t s = 600 * Third; s < 600 * (Third + 1); ++s) {
            Count += Seconds[s].Count;
        }
        EXPECT_EQ(Count, 600u) << "a row's interval in each: " << Third;
    }
}

// A run that ends at a halt ends before its next row: the readings since the last row, the
// halt's among them, come from the tally, drawn from that row to the run's end.
TEST(StatsTrendTest, TheReadingsSinceTheLastRowComeFromTheTally) {
    TReportedRun Run;
    const std::string Text = kHeaderLine + Row(9, 30, 1800);
    Run.File("Stats 2027.01.02.csv", Text, Text.size());
    // Ten seconds past the last row, too short for another row to be written.
    Run.Report.RunSecs = 1810;
    Run.Report.Tally.Interval[0].Add(5.0);
    Run.Report.Tally.Interval[0].Add(5.3);
    const TStatsTrend Trend = ReadStatsTrend(Run.Report, Run.Folder.Path());
    // One row from the file and one made from the tally's interval.
    EXPECT_EQ(Trend.Rows, 2);
    // Ten seconds longer than the run, so that readings drawn past its end would be seen.
    std::vector<TTrendSummary> Seconds(1820);
    Trend.Data.Columns(0, 0, 1, Seconds);
    EXPECT_FLOAT_EQ(Seconds[1799].Max, 5.1) << "the row's, 600 readings spread from 0 s";
    TTrendSummary Tail;
    for (size_t s = 1800; s < Seconds.size(); ++s) {
        Tail.Merge(Seconds[s]);
        // Before 1810 s the first half is true and nothing is asked of the column; from there on
        // it must be empty.
        EXPECT_TRUE(s < 1810 || Seconds[s].Count == 0) << "none after the run's end: " << s;
    }
    // Exactly the tally's two readings: none of the file row's 600 may spill over 1800 s.
    EXPECT_EQ(Tail.Count, 2u);
    EXPECT_FLOAT_EQ(Tail.Max, 5.3);
}

}  // namespace
}  // namespace quillon
