/*
 * Exercises the daily CSV file that both the log and the events file are built on, with rows given
 * as ready-made text. An append finds out whether the open file has lost its name or been cut
 * short, moves on to a new file if so, then writes and flushes the row; the outcome says
 * separately whether the row was written and whether there is something to report. The tests
 * damage the file between two appends, take its folder away or make the flush fail, then compare
 * reports and contents. A report has a short text with bare file names and a detail with whole
 * paths.
 */
#include "run/files/DailyCsvFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "run/files/CsvLog.h"
#include "run/files/EventLog.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::ReadWholeFile;
using testkit::TScratchFolder;
using testkit::WriteWholeFile;

const std::string kHeader = "\"When\",\"What\"";
const TLocalTime kNoon{2024, 3, 14, 12, 0, 0, 0};

// The header and up to one row as the file holds them, CR LF after each; an empty B adds no line.
std::string Lines(const std::string& A, const std::string& B = "") {
    return A + "\r\n" + (B.empty() ? "" : B + "\r\n");
}

// Any base name and header get the log's name search, header line and CR LF.
TEST(DailyCsvFile, TakesAnyBaseAndHeader) {
    TScratchFolder Folder;
    WriteWholeFile(Folder / "Events 2024.03.14.csv", "taken");
    TDailyCsvFile File(Folder.Path(), "Events", kHeader, kLogFileWords);
    // Quoting is the caller's work: the file takes the row as it stands and adds the line end.
    const TRowOutcome Outcome = File.Append(kNoon, "1," + CsvQuoted("say \"hi\", twice"));
    EXPECT_TRUE(Outcome.Written);
    EXPECT_EQ(Outcome.Report, std::nullopt);
    EXPECT_EQ(ReadWholeFile(Folder / "Events 2024.03.14_1.csv"),
              Lines(kHeader, "1,\"say \"\"hi\"\", twice\""));
    EXPECT_EQ(ReadWholeFile(Folder / "Events 2024.03.14.csv"), "taken");
}

// Whatever became of the day's file, the next row goes into a new file from the name search,
// header first, and the old file gets nothing more.
TEST(DailyCsvFile, NoRowGoesIntoAFileThatLostItsNameOrWasCutShort) {
    const std::string Gone = " was deleted, moved or replaced; rows go on in ";
    const std::string Cut = " was cut short; rows go on in ";
    struct TCase {
        const char* What;
        std::function<void(const TScratchFolder&, const std::string&)> Do;
        // A reference, bound to Gone or Cut above, which outlive the table.
        const std::string& Notice;
        const char* NewFile;  // the first free name now
        // What the old file's contents (header and first row) must have become.
        std::function<void(const TScratchFolder&, const std::string&, const std::string&)> Check;
    };
    const TCase Cases[] = {
// Windows keeps an open file's name: nobody may delete or move it meanwhile.
#if !defined(_WIN32)
        {"deleted", [](auto&, const std::string& Day) { std::filesystem::remove(Day); }, Gone,
         "Events 2024.03.14.csv", [](auto&, auto&, auto&) {}},
        {"moved",
         [](const TScratchFolder& F, const std::string& Day) {
             // Moving the file frees its name, so the new file gets it without a number. In the
             // next case the name is taken again and the search goes on to _1.
             std::filesystem::rename(Day, F / "kept.csv");
         },
         Gone, "Events 2024.03.14.csv",
         [](const TScratchFolder& F, auto&, const std::string& Old) {
             EXPECT_EQ(ReadWholeFile(F / "kept.csv"), Old);
         }},
        {"replaced",
         [](auto&, const std::string& Day) {
             // Removing first matters: the new file has the same name but is another file, so a
             // test for existence alone would not notice.
             std::filesystem::remove(Day);
             WriteWholeFile(Day, "somebody else's");
         },
         Gone, "Events 2024.03.14_1.csv",
         [](auto&, const std::string& Day, auto&) {
             EXPECT_EQ(ReadWholeFile(Day), "somebody else's");
         }},
#endif
        {"cut short", [](auto&, const std::string& Day) { std::filesystem::resize_file(Day, 5); },
         Cut, "Events 2024.03.14_1.csv",
         [](auto&, const std::string& Day, const std::string& Old) {
             // Five bytes and no more: nothing was added to the stump after the cut.
             EXPECT_EQ(ReadWholeFile(Day), Old.substr(0, 5));
         }},
        {"emptied", [](auto&, const std::string& Day) { std::filesystem::resize_file(Day, 0); },
         Cut, "Events 2024.03.14_1.csv",
         [](auto&, const std::string& Day, auto&) { EXPECT_EQ(ReadWholeFile(Day), ""); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TScratchFolder Folder;
        const std::string Day = Folder / "Events 2024.03.14.csv";
        const std::string Next = Folder / C.NewFile;
        TDailyCsvFile File(Folder.Path(), "Events", kHeader, kLogFileWords);
        ASSERT_TRUE(File.Append(kNoon, "1,first").Written);
        const std::string Old = ReadWholeFile(Day);
        ASSERT_EQ(Old, Lines(kHeader, "1,first"));

        C.Do(Folder, Day);
        const TRowOutcome Outcome = File.Append(kNoon, "2,second");
        EXPECT_TRUE(Outcome.Written);
        const std::string Told = C.Notice + C.NewFile + ".";
        EXPECT_EQ(Outcome.Report, (TFileReport{"Log file Events 2024.03.14.csv" + Told,
                                               "Log file " + Day + C.Notice + Next + "."}));
        // The move is told once, with the row that met it; the next row goes quietly into the same
        // new file.
        EXPECT_EQ(File.Append(kNoon, "3,third").Report, std::nullopt);
        EXPECT_EQ(ReadWholeFile(Next), Lines(kHeader, "2,second") + "3,third\r\n");
        C.Check(Folder, Day, Old);
    }
}

#if !defined(_WIN32)
TEST(DailyCsvFile, LostFileWithoutRoomForANewOneSaysBothThenResumes) {
    TScratchFolder Parent;
    const std::string Folder = Parent / "logs";
    std::filesystem::create_directory(Folder);
    const std::string Day = Folder + "/Events 2024.03.14.csv";
    TDailyCsvFile File(Folder, "Events", kHeader, kEventsFileWords);
    ASSERT_TRUE(File.Append(kNoon, "1,first").Written);

    // With the folder gone the old file is lost and no new one can be made, so one report has to
    // carry both messages and the row is not written.
    std::filesystem::remove_all(Folder);
    const TRowOutcome Lost = File.Append(kNoon, "2,second");
    EXPECT_FALSE(Lost.Written);
    const std::string Why = ", error " + std::to_string(ENOENT) + ": " + SystemErrorText(ENOENT);
    ASSERT_TRUE(Lost.Report);
    EXPECT_EQ(Lost.Report->Detail, "Events file " + Day + " was deleted, moved or replaced.\r\n" +
                                       "Error creating events file " + Day +
                                       ":\r\nEFOpenError=Cannot create file " + Day + Why);
    EXPECT_EQ(Lost.Report->Text,
              "Events file Events 2024.03.14.csv was deleted, moved or replaced.\r\n"
              "Error creating events file Events 2024.03.14.csv:\r\nEFOpenError=Cannot create "
              "file Events 2024.03.14.csv" +
                  Why);

    std::filesystem::create_directory(Folder);
    const TRowOutcome Back = File.Append(kNoon, "3,third");
    EXPECT_TRUE(Back.Written);
    ASSERT_TRUE(Back.Report);
    EXPECT_EQ(Back.Report->Detail, "Events file " + Day + " resumed; 1 row could not be written.");
    // The second row is counted but not made up for: the new file has the header and the third row
    // alone.
    EXPECT_EQ(ReadWholeFile(Day), Lines(kHeader, "3,third"));
}
#endif

// A row whose flush failed is in the file all the same: the flush is told, and no row is
// counted as lost.
TEST(DailyCsvFile, AFailedFlushIsToldButLosesNoRow) {
    class TStream final : public TDFileStream {
      public:
        TStream(const std::string& Path, const bool& Fails)
            : TDFileStream(Path, dfCreate | dfRead | dfWrite), Fails_(Fails) {}
        bool FlushData() override { return !Fails_ && TDFileStream::FlushData(); }

      private:
        // Held by reference so that the test can end the failure while the file owns the stream;
        // the flag must outlive the file, and is declared before it.
        const bool& Fails_;
    };
    TScratchFolder Folder;
    bool Fails = true;
    TDailyCsvFile File(Folder.Path(), "Log", kHeader, kLogFileWords,
                       [&Fails](const std::string& Path) -> std::unique_ptr<TDFileStream> {
                           return std::make_unique<TStream>(Path, Fails);
                       });
    const TRowOutcome Unflushed = File.Append(kNoon, "1,first");
    EXPECT_TRUE(Unflushed.Written);
    ASSERT_TRUE(Unflushed.Report);
    // The override fails without a system call having failed, so the text is that of code 0.
    EXPECT_EQ(Unflushed.Report->Text,
              "Error flushing log file Log 2024.03.14.csv: " + SystemErrorText(0));
    Fails = false;
    // No resumed message here: that is for lost rows, and the first one was written.
    EXPECT_EQ(File.Append(kNoon, "2,second").Report, std::nullopt) << "no row was lost";
    EXPECT_EQ(ReadWholeFile(Folder / "Log 2024.03.14.csv"),
              Lines(kHeader, "1,first") + "2,second\r\n");
}

}  // namespace
}  // namespace quillon
