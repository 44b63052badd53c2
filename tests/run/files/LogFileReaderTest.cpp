/*
 * Reads back log text that the log's own row formatter has made, then turns the rows into a trend.
 * ReadLogFile gives either rows or an error that names the line and field, and LogTrend lays the
 * rows out along the run's time. The tests build a good row with Row and Line and bend one detail
 * of it, so a change in the row format shows up here as well. Expected values follow from the
 * numbers in Row.
 */
#include "run/files/LogFileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "run/files/CsvLog.h"
#include "run/files/LogTrend.h"

namespace quillon {
namespace {

const std::string kHeaderLine = std::string(kLogHeader) + "\r\n";

// A row as the log's writer makes it: 9:05:07, six relays, PS1..PS3 closed at 12, 5 and 3.3 V.
TLogRow Row(int32_t LeftSecs) {
    TLogRow Row;
    Row.Time = {2024, 3, 14, 9, 5, 7, 0};
    Row.PSCount = 6;
    // Eight targets, but PSCount is 6, so the last two are for relays not in use and must read
    // back as no value.
    Row.TarV = {12, 5, 3.3, 5, 5, 5, 5, 5};
    // A 0 bit means closed: 0xF8 is 1111 1000, so the three lowest bits close PS1 to PS3 and PS4
    // upwards are open.
    Row.RelayOut = 0xF8;
    Row.Readings = {11.98, 5.01, 3.3, 0.02, 0, -0.01, 0, 0};
    // The run time is the total less what is left: with 2533 s left it is 3600 - 2533 = 1067 s.
    Row.CountdownTotalSecs = 3600;
    Row.OverallLeftSecs = LeftSecs;
    return Row;
}

std::string Line(const TLogRow& R) {
    return LogRowLine(R, "14.03.2024") + "\r\n";
}

// What the writer writes reads back: texts with commas and quotes, relays not in use, open
// relays, a failed scan, a reading that is no number, LF line ends, and a last line still being
// written.
TEST(LogFileReaderTest, WhatTheLogsWriterWritesReadsBack) {
    TLogRow Odd = Row(2533);
    Odd.CustomerStr = "Bench 4, \"left\"";
    Odd.RefNumStr = "A,B,C";
    TLogRow Failed = Row(2000);
    Failed.ReadingsMeasured = false;
    TLogRow NoNumber = Row(1000);
    // A reading that is not a number has to come back as such, which differs from the missing
    // reading of a failed scan.
    NoNumber.Readings[1] = std::nan("");
    std::string LfLine = Line(Row(900));
    // Takes out the CR, the second character from the end, and leaves the LF.
    LfLine.erase(LfLine.size() - 2, 1);
    // Lines as the reader counts them: 1 the header, 2 Odd, 3 empty, 4 Failed, 5 NoNumber, 6 ended
    // by LF alone, 7 cut after 40 characters.
    const std::string Text = kHeaderLine + Line(Odd) + "\r\n" + Line(Failed) + Line(NoNumber) +
                             LfLine + Line(Row(0)).substr(0, 40);

    const TLogFileRead Read = ReadLogFile(Text);
    ASSERT_EQ(Read.Error, "");
    ASSERT_EQ(Read.Rows.size(), 4u) << "the half-written last line is left out";
    const TLogFileRow& First = Read.Rows[0];
    EXPECT_EQ(First.Line, 2);
    EXPECT_EQ(First.ClockSecs, 9 * 3600 + 5 * 60 + 7);
    EXPECT_EQ(First.RunSecs, 3600 - 2533);
    EXPECT_EQ(First.Set[0], 12.0);
    EXPECT_EQ(First.Read[0], 11.98);
    EXPECT_EQ(First.Set[3], 0.0) << "open at the row";
    EXPECT_EQ(First.Read[3], 0.02);
    // Index 6 is PS7, beyond the six relays of PSCount. No value here is distinct from the 0 of an
    // open relay.
    EXPECT_EQ(First.Set[6], std::nullopt) << "not in use";
    EXPECT_EQ(First.Read[7], std::nullopt);
    EXPECT_EQ(Read.Rows[1].Line, 4) << "the empty line is counted and passed over";
    EXPECT_EQ(Read.Rows[1].Set[0], 12.0);
    EXPECT_EQ(Read.Rows[1].Read[0], std::nullopt) << "no reading where the scan failed";
    // The value has to be present as well as not a number, since the optional is dereferenced.
    EXPECT_TRUE(std::isnan(*Read.Rows[2].Read[1]));
    EXPECT_EQ(Read.Rows[3].RunSecs, 3600 - 900);

    // Whole, the last line counts too.
    EXPECT_EQ(
        ReadLogFile(kHeaderLine + Line(Row(0)).substr(0, Line(Row(0)).size() - 2)).Rows.size(), 1u);
}

TEST(LogFileReaderTest, AFileThatIsNotALogIsToldByLineAndField) {
    const std::string Good = Line(Row(2533));
    auto Replaced = [&Good](const std::string& From, const std::string& To) {
        std::string Text = Good;
        Text.replace(Text.find(From), From.size(), To);
        return kHeaderLine + Good + Text;
    };
    std::string Header = kLogHeader;
    Header.replace(Header.find("PS1 Set"), 7, "PS1 Volts");
    struct TCase {
        std::string Text;
        std::string Error;
    };
    // A row has 22 fields: four of text, a Set and a Read for each of eight relays, and two times.
    // PSn Set is field 3 + 2n, so PS1 is at 5 and PS4 at 11. The field count is told ahead of what
    // a field holds: 11,98 splits in two and gives 23 fields, not a bad number. A row with
    // semicolons has no comma at all and counts as 1 field.
    const TCase Cases[] = {
        {"", "The file is empty: a log begins with its header line."},
        {"Name,Value\r\nx,1\r\n",
         "Line 1, field 1: \"Name\" where the header of a log has \"Date\"."},
        {Header + "\r\n" + Good,
         "Line 1, field 5: \"PS1 Volts\" where the header of a log has \"PS1 Set\"."},
        {std::string(kLogHeader).substr(0, std::string(kLogHeader).rfind(',')) + "\r\n",
         "Line 1: 21 fields where the header of a log has 22."},
        {kHeaderLine + Good + "14.03.2024;9:05:07;\"\";\"\"\r\n",
         "Line 3: 1 field where a row of the log has 22."},
        {kHeaderLine + Good.substr(Good.find(',') + 1),
         "Line 2: 21 fields where a row of the log has 22."},
        {Replaced("14.03.2024", ""), "Line 3, field 1 \"Date\": empty."},
        {Replaced("9:05:07", "9:05"),
         "Line 3, field 2 \"Time\": \"9:05\" is not a time (h:mm:ss)."},
        {Replaced("\"\",", "Bench,"), "Line 3, field 3 \"Customer\": not between double quotes."},
        {Replaced(",\"\",12", ",\",12"),
         "Line 3, field 4 \"Reference Number\": not between double quotes."},
        {Replaced("11.98", "11,98"), "Line 3: 23 fields where a row of the log has 22."},
        {Replaced("11.98", "abc"), "Line 3, field 6 \"PS1 Read\": \"abc\" is not a number."},
        {Replaced(",0,0.02,", ",off,0.02,"),
         "Line 3, field 11 \"PS4 Set\": \"off\" is not a number."},
        {Replaced("1:00:00", "60 min"),
         "Line 3, field 21 \"Time Set\": \"60 min\" is not a time (h:mm:ss)."},
        {Replaced("0:42:13", "2:00:00"),
         "Line 3, field 22 \"Time Left\": 2:00:00 is more than the time set."},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        const TLogFileRead Read = ReadLogFile(Case.Text);
        EXPECT_EQ(Read.Error, Case.Error);
    }
}

std::vector<TTrendSummary> Columns(const TTrendData& Data, int32_t Lane, double ColumnSecs,
                                   size_t Count) {
    // The size of Out sets how many columns are filled, so it is sized before the call; the first
    // column begins at 0 s.
    std::vector<TTrendSummary> Out(Count);
    Data.Columns(Lane, 0, ColumnSecs, Out);
    return Out;
}

// Rows of two runs in one file, the second after a Reset: its rows go on after the first's.
TEST(LogTrendTest, RowsAtTheirRunTimeRunsOneAfterTheOther) {
    std::string Text = kHeaderLine;
    // 2700 s left of 3600 puts this row at 900 s. The same row is then changed step by step for
    // the next two.
    TLogRow R = Row(3600 - 900);
    Text += Line(R);  // 0:15:00
    R.OverallLeftSecs = 3600 - 1800;
    R.Readings[0] = 11.5;
    Text += Line(R);  // 0:30:00
    // Run time 600 s after 1800 s: a step back is what tells a new run, whose rows are then moved
    // on by 1800 s.
    R.OverallLeftSecs = 3600 - 600;
    R.TarV[0] = 12.5;
    R.Readings[0] = 12.4;
    Text += Line(R);  // back to 0:10:00
    const TLogFileRead Read = ReadLogFile(Text);
    ASSERT_EQ(Read.Error, "");
    const TTrendData Data = LogTrend(Read.Rows);

    ASSERT_EQ(Data.LaneCount(), 6) << "relays up to the last with a Set";
    EXPECT_EQ(Data.Lane(1).Name, "PS2");
    EXPECT_EQ(Data.Lane(1).Color, TTestPlan::DefaultPlan()[1].Color);
    ASSERT_EQ(Data.Marks().size(), 1u);
    // The mark stands where the first run's last row was, not at the later row that gave the Reset
    // away.
    EXPECT_EQ(Data.Marks()[0].Secs, 1800);
    EXPECT_EQ(Data.Marks()[0].Kind, tmReset);
    EXPECT_EQ(Data.Marks()[0].Text,
              "Run time back to 0:10:00 by the row of 9:05:07 (line 4): a Reset, or the next run");

    // PS1 at 900 s, 1800 s and 1800 + 600 s; its target changed with the third row.
    const std::vector<TTrendSummary> PS1 = Columns(Data, 0, 256, 12);
    EXPECT_EQ(PS1[3].Count, 1u);
    EXPECT_FLOAT_EQ(PS1[3].Mean(), 11.98);
    EXPECT_FLOAT_EQ(PS1[7].Mean(), 11.5);
    EXPECT_FLOAT_EQ(PS1[9].Mean(), 12.4);
    ASSERT_EQ(Data.Lane(0).Bands.size(), 2u);
    // The new target holds from its own row, at 1800 + 600 s, not from the Reset.
    EXPECT_EQ(Data.Lane(0).Bands[1].FromSecs, 2400);
    EXPECT_EQ(Data.Lane(0).Bands[1].TarV, 12.5);
    EXPECT_FALSE(Data.Lane(0).Bands[1].TolV) << "a log holds no tolerance";
    // PS4 was open at every row: its readings are noise, not kept.
    for (const TTrendSummary& S : Columns(Data, 3, 256, 12)) {
        EXPECT_EQ(S.Count, 0u);
    }
    EXPECT_TRUE(std::isinf(Data.JoinSecs())) << "a row is joined to the next";
}

}  // namespace
}  // namespace quillon
