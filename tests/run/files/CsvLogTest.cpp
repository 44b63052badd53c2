/*
 * Drives the daily log from row to file and compares bytes, file names and reports. A TLogRow is
 * turned into one CSV line, TDailyCsvFile::Append puts it into the file of the row's own day, and
 * the outcome's report, if there is one, comes back as text. The fixture shares one scratch
 * folder, one TFullDisk and one log within a test, so rows written earlier, and rows counted as
 * lost, carry over to later writes. Tests that need another folder make a log of their own.
 */
#include "run/files/CsvLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/common/CsvLines.h"
#include "tests/common/FullDisk.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SystemCodes.h"

namespace quillon {
namespace {

using namespace testkit;

const std::string kHeader =
    "\"Date\",\"Time\",\"Customer\",\"Reference Number\",\"PS1 Set\",\"PS1 Read\",\"PS2 Set\","
    "\"PS2 Read\",\"PS3 Set\",\"PS3 Read\",\"PS4 Set\",\"PS4 Read\",\"PS5 Set\",\"PS5 Read\","
    "\"PS6 Set\",\"PS6 Read\",\"PS7 Set\",\"PS7 Read\",\"PS8 Set\",\"PS8 Read\",\"Time Set\","
    "\"Time Left\"\r\n";

// Each relay gives a set value and a reading. PS4 to PS6 are open, so their set value is 0
// although TarV holds 5; PS7 and PS8 lie beyond PSCount and leave four empty fields. The last two
// are 3600 s as 1:00:00 and 2533 s, 42 * 60 + 13, as 0:42:13.
const std::string kWorkedLine =
    "3/14/"
    "2024,9:05:07,\"\",\"\",12,11.98,5,5.01,3.3,3.3,0,0.02,0,0,0,-0.01,,,,,1:00:00,0:42:13\r\n";

// The short date of a locale whose pattern is M/d/yyyy.
std::string MonthDayYear(const TLocalTime& Time) {
    return std::to_string(Time.Month) + "/" + std::to_string(Time.Day) + "/" +
           std::to_string(Time.Year);
}

// Appends a row as the log's writer does; what the log says of it, whole paths and all.
std::optional<std::string> Write(TDailyCsvFile& Log, const TLogRow& Row) {
    const TRowOutcome Outcome = Log.Append(Row.Time, LogRowLine(Row, MonthDayYear(Row.Time)));
    return Outcome.Report ? std::optional(Outcome.Report->Detail) : std::nullopt;
}

// 9:05:07 on 14 March 2024; six relays, PS1..PS3 closed, PS4..PS6 open.
TLogRow WorkedRow() {
    TLogRow Row;
    Row.Time = {2024, 3, 14, 9, 5, 7, 0};
    Row.PSCount = 6;
    Row.TarV = {12, 5, 3.3, 5, 5, 5, 5, 5};
    // A set bit means an open relay: 0xF8 is 1111 1000, so bits 0 to 2 are clear and PS1 to PS3
    // closed.
    Row.RelayOut = 0xF8;
    Row.Readings = {11.98, 5.01, 3.3, 0.02, 0, -0.01, 0, 0};
    Row.CountdownTotalSecs = 3600;
    Row.OverallLeftSecs = 2533;
    return Row;
}

std::vector<std::string> FileNames(const std::string& Folder) {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
        Names.push_back(Entry.path().filename().string());
    }
    std::sort(Names.begin(), Names.end());
    return Names;
}

class CsvLogTest : public ::testing::Test {
  protected:
    TScratchFolder Folder;
    const std::string DayFile = Folder / "Log 2024.03.14.csv";
    std::shared_ptr<TFullDisk> Disk = std::make_shared<TFullDisk>();
    // Declared last because it is built from Folder and Disk; members are destroyed in reverse, so
    // the log goes before the folder object does.
    std::unique_ptr<TDailyCsvFile> Log = MakeCsvLogFile(Folder.Path(), TFullDisk::Opener(Disk));

    // Hides the free Write, hence the quillon:: here and in the tests that write to a different
    // log.
    std::optional<std::string> Write(const TLogRow& Row) { return quillon::Write(*Log, Row); }
};

TEST_F(CsvLogTest, WorkedRowByteForByteThenAppendedWithoutHeader) {
    EXPECT_EQ(Write(WorkedRow()), std::nullopt);
    EXPECT_EQ(ReadWholeFile(DayFile), kHeader + kWorkedLine);

    TLogRow Later = WorkedRow();
    Later.Time.Hour = 23;
    Later.CustomerStr = "Bench 4";
    Later.OverallLeftSecs = 0;
    EXPECT_EQ(Write(Later), std::nullopt);
    EXPECT_EQ(ReadWholeFile(DayFile),
              kHeader + kWorkedLine +
                  "3/14/2024,23:05:07,\"Bench 4\",\"\",12,11.98,5,5.01,3.3,3.3,0,0.02,0,0,0,"
                  "-0.01,,,,,1:00:00,0:00:00\r\n");
    EXPECT_EQ(FileNames(Folder.Path()), std::vector<std::string>{"Log 2024.03.14.csv"});
}

TEST_F(CsvLogTest, NameSearchSkipsEveryExistingFileAndReplacesNone) {
    const std::vector<std::string> Taken = {"Log 2024.03.14.csv", "Log 2024.03.14_1.csv",
                                            "Log 2024.03.14_2.csv"};
    for (size_t Existing = 0; Existing < Taken.size(); ++Existing) {
        SCOPED_TRACE(Existing);
        TScratchFolder Here;
        for (size_t i = 0; i < Existing; ++i) {
            WriteWholeFile(Here / Taken[i], "earlier log");
        }
        EXPECT_EQ(quillon::Write(*MakeCsvLogFile(Here.Path()), WorkedRow()), std::nullopt);
        // Taken[Existing] is the first free name: with two files there, the row must land in the
        // one ending in _2.
        EXPECT_EQ(ReadWholeFile(Here / Taken[Existing]), kHeader + kWorkedLine);
        for (size_t i = 0; i < Existing; ++i) {
            EXPECT_EQ(ReadWholeFile(Here / Taken[i]), "earlier log");
        }
        EXPECT_EQ(FileNames(Here.Path()).size(), Existing + 1);
    }
}

// Windows lets only administrators make symbolic links.
#if !defined(_WIN32)
TEST_F(CsvLogTest, NameTakenAfterTheExistenceTestIsSkipped) {
    // A dangling link passes the existence test, yet nothing may be created through it.
    std::filesystem::create_symlink(Folder / "elsewhere.csv", DayFile);
    EXPECT_EQ(Write(WorkedRow()), std::nullopt);
    EXPECT_EQ(ReadWholeFile(Folder / "Log 2024.03.14_1.csv"), kHeader + kWorkedLine);
    EXPECT_FALSE(std::filesystem::exists(Folder / "elsewhere.csv"));
}
#endif

TEST_F(CsvLogTest, FirstRowAfterMidnightBeginsTheNewDaysFile) {
    TLogRow Evening = WorkedRow();
    Evening.Time = {2024, 3, 14, 23, 59, 59, 900};
    TLogRow Night = WorkedRow();
    // Just over a second later by the row's own time. The file is chosen from that and not from
    // the clock, so the test can cross midnight at will.
    Night.Time = {2024, 3, 15, 0, 0, 1, 0};
    EXPECT_EQ(Write(Evening), std::nullopt);
    EXPECT_EQ(Write(Night), std::nullopt);

    const auto Old = Lines(DayFile);
    ASSERT_EQ(Old.size(), 2u);
    EXPECT_EQ(SplitCsv(Old[1])[1], "23:59:59");
    const auto New = Lines(Folder / "Log 2024.03.15.csv");
    ASSERT_EQ(New.size(), 2u);
    EXPECT_EQ(New[0] + "\r\n", kHeader);
    EXPECT_EQ(SplitCsv(New[1])[0], "3/15/2024");
    EXPECT_EQ(SplitCsv(New[1])[1], "0:00:01");
    // The old day's file is closed: an exclusive opener gets it now.
    TDFileStream Exclusive(DayFile, dfRead | dfDenyWrite);
}

TEST_F(CsvLogTest, EveryRowHasTwentyTwoFieldsWithUnusedRelaysEmpty) {
    for (const int32_t Count : {1, 6, 8}) {
        SCOPED_TRACE(Count);
        TLogRow Row = WorkedRow();
        Row.PSCount = Count;
        Row.TarV[6] = 7.25;
        Row.TarV[7] = 0;
        Row.RelayOut = 0x3E;  // PS1, PS7 and PS8 closed
        Row.Readings[6] = 7.254;
        Row.Readings[7] = 0.004;
        Row.Time.Minute = Count;  // a row of its own in the one file
        ASSERT_EQ(Write(Row), std::nullopt);
        const std::string Line = Lines(DayFile).back();
        // A plain count works because both texts are empty; a comma inside quotes would be counted
        // too.
        EXPECT_EQ(std::count(Line.begin(), Line.end(), ','), 21);
        const auto Fields = SplitCsv(Line);
        ASSERT_EQ(Fields.size(), 22u);
        for (int32_t i = 0; i < kRelayCount; ++i) {
            // Date, time and the two texts take fields 0 to 3, so relay i has 4 + 2i and 5 + 2i;
            // PS8, with i = 7, has 18 and 19.
            const std::string& Set = Fields[4 + 2 * i];
            const std::string& Read = Fields[5 + 2 * i];
            if (i >= Count) {
                EXPECT_EQ(Set, "") << "PS" << i + 1;
                EXPECT_EQ(Read, "") << "PS" << i + 1;
            }
        }
        EXPECT_EQ(Fields[4], "12");
        if (Count == 8) {
            EXPECT_EQ(Fields[10], "0");  // PS4 open, still with its reading
            EXPECT_EQ(Fields[11], "0.02");
            EXPECT_EQ(Fields[16], "7.25");
            // Readings are rounded to two places and lose trailing zeros: 7.254 gives 7.25, and
            // 0.004 in field 19 gives 0, not 0.00.
            EXPECT_EQ(Fields[17], "7.25");
            EXPECT_EQ(Fields[18], "0");  // closed with TarV 0
            EXPECT_EQ(Fields[19], "0");
        }
        EXPECT_EQ(Fields[20], "1:00:00");
        EXPECT_EQ(Fields[21], "0:42:13");
    }
}

TEST_F(CsvLogTest, QuotesAndCommasInTextsStayInsideTheirField) {
    TLogRow Row = WorkedRow();
    Row.CustomerStr = "Bench \"4\", left";
    Row.RefNumStr = "Test,\"";
    ASSERT_EQ(Write(Row), std::nullopt);
    const std::string Line = Lines(DayFile).back();
    // Each quote in a text is doubled and the whole put in quotes, so the second text ends in
    // three: two for the one typed, one that closes the field.
    EXPECT_NE(Line.find(",\"Bench \"\"4\"\", left\",\"Test,\"\"\","), std::string::npos) << Line;
    const auto Fields = SplitCsv(Line);
    ASSERT_EQ(Fields.size(), 22u);
    EXPECT_EQ(Fields[2], Row.CustomerStr);
    EXPECT_EQ(Fields[3], Row.RefNumStr);
    EXPECT_EQ(Fields[4], "12");
}

// The texts are typed in the program's UTF-8; the file holds them as the system's spreadsheet
// reads them: UTF-8 on Linux, the ANSI code page (1252 here) on Windows.
TEST_F(CsvLogTest, TextsGoIntoTheFileInTheSystemsEncoding) {
    TLogRow Row = WorkedRow();
    Row.CustomerStr = "M\xC3\xBCller";          // Müller
    Row.RefNumStr = "\xE2\x82\xAC 5 \xCE\xA9";  // € 5 Ω, the last not in code page 1252
    ASSERT_EQ(Write(Row), std::nullopt);
    const auto Fields = SplitCsv(Lines(DayFile).back());
    ASSERT_EQ(Fields.size(), 22u);
#if defined(_WIN32)
    // One byte per character in the code page: ü is FC, the euro sign 80, and the omega, which has
    // no place there, becomes a question mark.
    EXPECT_EQ(Fields[2], "M\xFCller");
    EXPECT_EQ(Fields[3], "\x80 5 ?");
#else
    EXPECT_EQ(Fields[2], Row.CustomerStr);
    EXPECT_EQ(Fields[3], Row.RefNumStr);
#endif
}

TEST_F(CsvLogTest, FailedCreationIsShownAndRetriedAtEveryRow) {
    WriteWholeFile(Folder / "plain", "a file, not a folder");
    struct Case {
        std::string Folder;
        uint32_t Code;
    };
    const Case Cases[] = {{Folder / "plain", kNotAFolder}, {Folder / "later", kNoSuchFolder}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Folder);
        const std::unique_ptr<TDailyCsvFile> Broken = MakeCsvLogFile(C.Folder);
        const std::string Path = (std::filesystem::path(C.Folder) / "Log 2024.03.14.csv").string();
        const std::string Expected = "Error creating log file " + Path +
                                     ":\r\nEFOpenError=Cannot create file " + Path + ", error " +
                                     std::to_string(C.Code) + ": " + SystemErrorText(C.Code);
        EXPECT_EQ(quillon::Write(*Broken, WorkedRow()), Expected);
        // A repeated failure is reported in full again, not silenced, and each such row counts as
        // lost.
        EXPECT_EQ(quillon::Write(*Broken, WorkedRow()), Expected);
        if (C.Folder == Folder / "later") {
            std::filesystem::create_directory(C.Folder);
            TLogRow Row = WorkedRow();
            Row.Time.Hour = 10;
            EXPECT_EQ(quillon::Write(*Broken, Row),
                      "Logging resumed in " + Path + "; 2 rows could not be written.");
            // The first 17 characters, 3/14/2024,9:05:07, are swapped for the 10:05:07 start. The
            // two lost rows are not written afterwards.
            EXPECT_EQ(ReadWholeFile(Path), kHeader + "3/14/2024,10:05:07" + kWorkedLine.substr(17));
        }
    }
}

TEST_F(CsvLogTest, FailedOrShortRowWriteIsReportedAndCutOff) {
    const std::string Expected =
        "Error writing log file " + DayFile + ": " + SystemErrorText(kDiskFull);
    ASSERT_EQ(Write(WorkedRow()), std::nullopt);
    // Room 0 and 10 are for a write that fails outright and one that gets partly through. After
    // both the file must end at the last whole row, or the next row would run on from a torn line.
    for (const int64_t Room : {0, 10}) {
        SCOPED_TRACE(Room);
        Disk->Fill("Log ", Room);
        EXPECT_EQ(Write(WorkedRow()), Expected);
        Disk->Clear();
        EXPECT_EQ(ReadWholeFile(DayFile), kHeader + kWorkedLine);
    }
    // Two rows, one from each turn of the loop: the count runs on until a row gets in.
    EXPECT_EQ(Write(WorkedRow()),
              "Logging resumed in " + DayFile + "; 2 rows could not be written.");
    EXPECT_EQ(ReadWholeFile(DayFile), kHeader + kWorkedLine + kWorkedLine);
    EXPECT_EQ(Write(WorkedRow()), std::nullopt) << "the count starts again";
}

TEST_F(CsvLogTest, FailedHeaderWriteLeavesNoFileAndIsRetried) {
    Disk->Fill("Log ", 10);
    EXPECT_EQ(Write(WorkedRow()),
              "Error writing log file " + DayFile + ": " + SystemErrorText(kDiskFull));
    Disk->Clear();
    // A file without its whole header does not stay. Were it left, the name search would pass over
    // it and the retry would end up in a _1 file.
    EXPECT_TRUE(FileNames(Folder.Path()).empty());
    EXPECT_EQ(Write(WorkedRow()),
              "Logging resumed in " + DayFile + "; 1 row could not be written.");
    EXPECT_EQ(ReadWholeFile(DayFile), kHeader + kWorkedLine);
}

TEST_F(CsvLogTest, FileStaysOpenUntilTheLogIsDestroyed) {
    ASSERT_EQ(Write(WorkedRow()), std::nullopt);
    // Denying others write access fails while the log holds the file open for writing, even
    // between rows.
    EXPECT_THROW(TDFileStream(DayFile, dfRead | dfDenyWrite), EFOpenError);
    Log.reset();
    TDFileStream Exclusive(DayFile, dfRead | dfDenyWrite);
    EXPECT_EQ(ReadWholeFile(DayFile), kHeader + kWorkedLine);
}

}  // namespace
}  // namespace quillon
