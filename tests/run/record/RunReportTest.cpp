/*
 * Checks the run report in its two uses. CheckReport reads a report from disk and compares the
 * size and SHA-256 of the files it lists with the files beside it; it gives a line for each, one
 * verdict for the whole and a fault when the report itself cannot be used. ReportJson and
 * ReadReportJson write a report and read it back, and a value out of range comes back as a fault
 * text. The CheckReportTest cases work on files in a scratch folder, the ReportJsonTest cases in
 * memory.
 */
#include "run/record/RunReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Sha256.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

// A report in a folder of its own that names two data files beside it.
class CheckReportTest : public testing::Test {
  protected:
    // Sizes and digests are taken from the files just written, so the report is true until a test
    // changes something. The log has 20 bytes: 8 for the heading line and 12 for the row.
    CheckReportTest() {
        testkit::WriteWholeFile(Folder / "Log 2026.12.16.csv", "\"Date\"\r\n12/16/2026\r\n");
        testkit::WriteWholeFile(Folder / "Events 2026.12.16.csv", "\"Date\"\r\n");
        for (const char* name : {"Log 2026.12.16.csv", "Events 2026.12.16.csv"}) {
            const std::optional<TFileDigest> digest = FileDigest(Folder / name);
            Report.Files.push_back({"Log", name, digest->Bytes, digest->Sha256});
        }
    }
    // Writes the report anew on each call, so a test may change Report or the files and check
    // again.
    TReportCheck Check() {
        testkit::WriteWholeFile(ReportPath, ReportJson(Report).Text());
        return CheckReport(ReportPath);
    }

    testkit::TScratchFolder Folder;
    // Built from Folder, so it has to be declared after it.
    const std::string ReportPath = Folder / "Report 2026.12.16 10.00.00.json";
    TRunReport Report;
};

TEST_F(CheckReportTest, SaysOfEachFileWhetherItStillHoldsWhatTheReportSays) {
    // A case changes only the log file. Unchanged is the verdict for the whole report, so one bad
    // file makes it false while the events file keeps its own good line.
    const struct {
        const char* what;
        std::function<void(const testkit::TScratchFolder&)> change;
        bool unchanged;
        const char* logLine;
    } cases[] = {
        {"as written", [](const auto&) {}, true, "Log 2026.12.16.csv: unchanged"},
        {"rows added",
         [](const auto& folder) {
             // Rows added later do not break the report: the first 20 bytes still match the
             // digest, and the 12 after them are only mentioned.
             std::ofstream(folder / "Log 2026.12.16.csv", std::ios::app | std::ios::binary)
                 << "12/17/2026\r\n";
         },
         true, "Log 2026.12.16.csv: unchanged, 12 bytes of later rows after it"},
        {"one byte changed",
         [](const auto& folder) {
             // The same length with another last digit of the year: the size cannot show this,
             // only the digest can.
             testkit::WriteWholeFile(folder / "Log 2026.12.16.csv", "\"Date\"\r\n12/16/2027\r\n");
         },
         false, "Log 2026.12.16.csv: CHANGED"},
        {"cut shorter",
         [](const auto& folder) {
             // 8 bytes are left of 20, so the size alone tells, and the line gives both numbers.
             testkit::WriteWholeFile(folder / "Log 2026.12.16.csv", "\"Date\"\r\n");
         },
         false, "Log 2026.12.16.csv: CHANGED (8 bytes, the report says 20)"},
        {"removed",
         [](const auto& folder) { std::filesystem::remove(folder / "Log 2026.12.16.csv"); }, false,
         "Log 2026.12.16.csv: MISSING"},
    };
    for (const auto& c : cases) {
        // Puts the log back first, since the case before may have changed or removed it.
        testkit::WriteWholeFile(Folder / "Log 2026.12.16.csv", "\"Date\"\r\n12/16/2026\r\n");
        c.change(Folder);
        const TReportCheck check = Check();
        // A changed file is no fault: Fault is kept for a report that cannot be used.
        EXPECT_EQ(check.Fault, "") << c.what;
        EXPECT_EQ(check.Unchanged, c.unchanged) << c.what;
        EXPECT_EQ(check.Lines,
                  (std::vector<std::string>{c.logLine, "Events 2026.12.16.csv: unchanged"}))
            << c.what;
    }
}

// Only the files the run wrote are vouched for: a link in their place, even to a true copy,
// or a folder of their name, is told as such and the report does not hold.
TEST_F(CheckReportTest, ALinkOrAFolderInAFilesPlaceIsNotFollowed) {
    // The link will lead to the same bytes, so size and digest would match; only its being a link
    // gives it away.
    std::filesystem::rename(Folder / "Log 2026.12.16.csv", Folder / "copy.csv");
    std::error_code error;
    // With an error code the call does not throw where links cannot be made, and the test is
    // skipped instead.
    std::filesystem::create_symlink(Folder / "copy.csv", Folder / "Log 2026.12.16.csv", error);
    if (error) {
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    }
    TReportCheck check = Check();
    EXPECT_FALSE(check.Unchanged);
    EXPECT_EQ(check.Lines.at(0), "Log 2026.12.16.csv: a symbolic link, not followed");

    // Removes the link, not the file it leads to, so that a folder can take the name.
    std::filesystem::remove(Folder / "Log 2026.12.16.csv");
    std::filesystem::create_directory(Folder / "Log 2026.12.16.csv");
    check = Check();
    EXPECT_FALSE(check.Unchanged);
    EXPECT_EQ(check.Lines.at(0), "Log 2026.12.16.csv: not a regular file, not read");
}

TEST_F(CheckReportTest, ANameReachingOutOfTheFolderIsNotFollowed) {
    testkit::WriteWholeFile(Folder / "x.csv", "\"Date\"\r\n");
    // Leads out of the folder and straight back to the true events file, whose contents would
    // match. The entry is refused for the form of its name alone.
    Report.Files[1].Name =
        "../" + std::filesystem::path(Folder.Path()).filename().string() + "/Events 2026.12.16.csv";
    const TReportCheck check = Check();
    EXPECT_FALSE(check.Unchanged);
    EXPECT_EQ(check.Lines.at(1),
              "A file entry without a plain name, a size and a SHA-256: not checked");
}

TEST_F(CheckReportTest, ATextThatIsNoReportIsRefused) {
    // The second case has no files either but is refused for its version, so the version is
    // reported before the files. An empty list counts as no files.
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"{\"Format\": \"Quillon 6 plan\", \"Version\": 1}", "not a run report"},
        {"{\"Format\": \"Quillon 6 run report\", \"Version\": 3, \"Files\": []}",
         "a run report of another version than 1 or 2"},
        {"{\"Format\": \"Quillon 6 run report\", \"Version\": 1, \"Files\": []}",
         "a run report without its files"},
    };
    for (const auto& c : cases) {
        testkit::WriteWholeFile(ReportPath, c.text);
        const TReportCheck check = CheckReport(ReportPath);
        EXPECT_EQ(check.Fault, c.fault);
        EXPECT_FALSE(check.Unchanged);
    }
    // Only the beginning is compared, not the reason that follows it.
    EXPECT_EQ(CheckReport(Folder / "none.json").Fault.rfind("cannot be read: ", 0), 0u);
}

// A report is a regular file and read no further than a report could reach: a folder, or a
// device that never ends, is refused unread, by verify and by the PDF's reading alike.
TEST_F(CheckReportTest, AReportThatIsNoRegularFileOrTooLongIsRefusedUnread) {
    std::filesystem::create_directory(Folder / "folder.json");
    // One byte over the limit of 67108864, which is 64 MiB. Blanks alone are no JSON either, so a
    // fault about the length shows that it is found before the text is parsed.
    testkit::WriteWholeFile(Folder / "long.json", std::string(kMostReportBytes + 1, ' '));
    const struct {
        std::string path;
        std::string fault;
    } cases[] = {
        {Folder / "folder.json", "cannot be read: it is a folder"},
        {Folder / "long.json", "cannot be read: it is longer than 67108864 bytes"},
    };
    for (const auto& c : cases) {
        const TReportCheck check = CheckReport(c.path);
        EXPECT_EQ(check.Fault, c.fault);
        EXPECT_TRUE(check.Lines.empty());
        std::string fault;
        // The result is dropped: a refusal shows in the fault text, which must be the same as the
        // one from CheckReport.
        ReadReportFile(c.path, fault);
        EXPECT_EQ(fault, c.fault);
    }
}

// The report read back from its JSON, to draw its PDF again, says what it said.
TEST(ReportJsonTest, AReportReadsBackFromItsJson) {
    TRunReport report;
    report.Program = "Vandrel Quillon 6 6.0";
    report.Devices = "Detected: Relays @ 0, A/D @ 1";
    report.Plan.PSMAX = 8;
    report.Plan.ApplyRelayCount(2);
    report.Plan.CustomerStr = "ACME";
    report.Lab = "Bench lab";
    report.Unit = "PSU-7 serial 0042";
    report.Simulated = true;
    // A start from an older journal knows no offset: the end's is the run's.
    report.Started = {2026, 12, 14, 6, 0, 0, 0};
    // The last number is the offset from UTC in minutes, here one hour. From 14 December 06:00:00
    // to 18 December 10:00:01 are 360001 s, the whole part of RunSecs.
    report.Ended = {2026, 12, 18, 10, 0, 1, 0, 60};
    report.RunSecs = 360001.25;
    report.CyclesDone = 36000;
    report.Ending = rnByOperatorWhileHalted;
    // Three readings go to PS2 and none to PS1, as a relay without readings has to come back
    // empty.
    for (const double reading : {4.95, 5.0, 5.1}) {
        report.Tally.Stats[1].Add(reading);
    }
    // The readings after the last statistics row, which the report's plot draws.
    report.Tally.Interval[1].Add(5.1);
    report.Tally.Switches = {4, 6};
    // 68523 s are 19:02:03, the time from the start to this event. It knows no offset either and
    // is written with that of the end.
    report.Tally.Events.push_back(
        TRunEvent{{2026, 12, 15, 1, 2, 3, 0}, 68523, 6852, rePaused, "", ""});
    // 64 characters, the length of a SHA-256 in hexadecimal.
    report.Files.push_back({"Log", "Log 2026.12.14.csv", 1234, std::string(64, 'a')});

    std::string fault;
    const TRunReport back = ReadReportJson(ReportJson(report), fault);
    EXPECT_EQ(fault, "");
    // Compares all that the JSON holds at once; the lines below look at single values.
    EXPECT_EQ(ReportJson(back).Text(), ReportJson(report).Text());
    // Near, not equal: the deviation may differ in its last digits after the way through the JSON.
    EXPECT_NEAR(back.Tally.Stats[1].StdDev(), report.Tally.Stats[1].StdDev(), 1e-12);
    EXPECT_EQ(back.Tally.Interval[1].Count, 1);
    EXPECT_EQ(back.Tally.Interval[1].Max, 5.1);
    EXPECT_EQ(back.Tally.Interval[0].Count, 0);
    const TJson json = ReportJson(report);
    EXPECT_EQ(json.Find("Started")->AsString(), "2026-12-14T06:00:00+01:00");
    EXPECT_EQ(json.Find("Events")->Items()[0].Find("Time")->AsString(),
              "2026-12-15T01:02:03+01:00");
    EXPECT_EQ(json.Find("Plan")->Find("Cycle")->AsString(), "0:15:00")
        << "the plan in the plan file's form";
    EXPECT_EQ(json.Find("RunSecs")->AsNumber(), 360001) << "whole seconds, as the events'";

    TJson other = ReportJson(report);
    // A higher version is refused outright, even though the rest of the report is well formed.
    other.Set("Version", 3);
    ReadReportJson(other, fault);
    EXPECT_EQ(fault, "not a Quillon 6 run report of version 1 or 2");
}

// A report's JSON may come from anywhere: each value out of the range the program keeps it in
// is a fault of the report, never a conversion past a type's range (which the sanitizers
// catch). The report is the one above, one value replaced at a time.
TEST(ReportJsonTest, HostileValuesAreAFaultOfTheReport) {
    // Small but complete: one relay with a reading, one event and one file, so that the values
    // replaced below have a place.
    TRunReport report;
    report.Plan.PSMAX = 8;
    report.Plan.ApplyRelayCount(1);
    report.Started = {2026, 12, 15, 1, 0, 0, 0};
    report.Ended = {2026, 12, 15, 2, 0, 0, 0};
    report.Tally.Stats[0].Add(5.0);
    report.Tally.Events.push_back(TRunEvent{{2026, 12, 15, 1, 2, 3, 0}, 60, 6, rePaused, "", ""});
    report.Files.push_back({"Log", "Log 2026.12.14.csv", 1234, std::string(64, 'a')});
    // The helpers give references into the JSON, so a value is replaced in place. Relays at the
    // top holds the results, Relays inside Plan the settings.
    const auto relay = [](TJson& j) -> TJson& { return j.Find("Relays")->Items()[0]; };
    const auto file = [](TJson& j) -> TJson& { return j.Find("Files")->Items()[0]; };
    const auto event = [](TJson& j) -> TJson& { return j.Find("Events")->Items()[0]; };
    const auto planRelay = [](TJson& j) -> TJson& {
        return j.Find("Plan")->Find("Relays")->Items()[0];
    };
    const auto top = [](TJson& j) -> TJson& { return j; };
    const auto plan = [](TJson& j) -> TJson& { return *j.Find("Plan"); };
    // The values go past the limits on both sides. 2.5 and -0.5 would pass if they were cut to
    // whole numbers first, and are refused instead. 3e9 is above 2147483647, the most a signed
    // 32-bit integer holds, and 20 is a number where the cycle has to be a text such as 0:15:00.
    const struct {
        std::function<TJson&(TJson&)> where;
        const char* key;
        double value;
        const char* fault;
    } cases[] = {
        {relay, "Readings", 1e300, "Relays: Readings is not a whole number from 0 to 2^53"},
        {relay, "Readings", -1e300, "Relays: Readings is not a whole number from 0 to 2^53"},
        {relay, "Readings", -1, "Relays: Readings is not a whole number from 0 to 2^53"},
        {relay, "Readings", 2.5, "Relays: Readings is not a whole number from 0 to 2^53"},
        {relay, "Switches", 1e19, "Relays: Switches is not a whole number from 0 to 2^53"},
        {relay, "Switches", -1e19, "Relays: Switches is not a whole number from 0 to 2^53"},
        {file, "Bytes", 1e300, "Files: Bytes is not a whole number from 0 to 2^53"},
        {file, "Bytes", -1, "Files: Bytes is not a whole number from 0 to 2^53"},
        {top, "RunSecs", 1e300, "RunSecs is not a run time from 0 to 2147483647 seconds"},
        {top, "RunSecs", -0.5, "RunSecs is not a run time from 0 to 2147483647 seconds"},
        {top, "Cycles", 1e300, "Cycles is not a whole number"},
        {top, "Version", -1e300, "Version is not a whole number"},
        {event, "RunSecs", 1e12, "event: RunSecs is not a whole number"},
        {event, "Cycles", -1e300, "event: Cycles is not a whole number"},
        {plan, "LogEvery", 1e300, "Plan: LogEvery is not a whole number"},
        {plan, "Cycle", 20, "Plan: Cycle is not a text"},
        {planRelay, "On", 3e9, "Plan: PS1: On is not a whole number"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that one replaced value does not reach the next.
        TJson json = ReportJson(report);
        c.where(json).Set(c.key, c.value);
        std::string fault;
        ReadReportJson(json, fault);
        EXPECT_EQ(fault, c.fault) << c.key << " " << c.value;
    }
    // With nothing replaced the same report reads without a fault, so the faults above come from
    // the values alone.
    std::string fault;
    EXPECT_EQ(ReportJson(ReadReportJson(ReportJson(report), fault)).Text(),
              ReportJson(report).Text());
    EXPECT_EQ(fault, "");
}

// A report of the program's first report version still reads, for its PDF and its check: its
// times without an offset, its plan by the settings' names, its end in words.
TEST(ReportJsonTest, AFirstVersionReportStillReads) {
    // The numbers fit together: readings of 4.9 and 5.2 have the mean 5.05 and lie 0.15 from it,
    // and with limits of 4.9 and 5.1 the low margin is 0 and the high one -0.1. RunSecs may have a
    // fraction here, and the empty file list is no fault for this reader, though CheckReport
    // refuses it.
    const std::string v1 = R"({"Format": "Quillon 6 run report", "Version": 1,
        "Program": "Vandrel Quillon 6 6.0", "Devices": "Detected: Relays @ 0, A/D @ 1",
        "Customer": "ACME", "Reference": "R1",
        "Plan": {"RepeatCycleSecs": 20, "CountdownTotalSecs": 60, "LogDivisor": 1, "PSCount": 1,
                 "CustomerStr": "ACME", "RefNumStr": "R1",
                 "Relays": [{"On": 0, "Off": 10, "TarV": 5, "TolV": 0.1}]},
        "Started": "2026-12-15 01:00:00", "Ended": "2026-12-15 01:01:00", "RunTime": "0:01:00",
        "RunSecs": 60.25, "Cycles": 3, "HowEnded": "Ended by the operator while halted",
        "PlanCarriedOut": true, "MissedSwitches": 0,
        "Relays": [{"Name": "PS1", "TarV": 5, "TolV": 0.1, "Readings": 2, "Min": 4.9,
                    "Max": 5.2, "Mean": 5.05, "StdDev": 0.15, "LowMargin": 0, "HighMargin": -0.1,
                    "Switches": 6}],
        "Events": [{"Time": "2026-12-15 01:00:30", "RunSecs": 30, "RunTime": "0:00:30",
                    "Cycles": 1, "Event": "Halted", "Relay": "PS1", "Detail": "x"}],
        "EventsLeftOut": 0, "Files": []})";
    std::string fault;
    const std::optional<TJson> json = TJson::Parse(v1, fault);
    ASSERT_TRUE(json) << fault;
    const TRunReport report = ReadReportJson(*json, fault);
    EXPECT_EQ(fault, "");
    // The words under HowEnded are turned back into the value they stand for.
    EXPECT_EQ(report.Ending, rnByOperatorWhileHalted);
    EXPECT_EQ(report.Plan.Plan[0].Off, 10);
    EXPECT_EQ(report.Plan.CustomerStr, "ACME");
    EXPECT_EQ(report.Started.Minute, 0);
    EXPECT_FALSE(report.Started.UtcOffsetMinutes);
    ASSERT_EQ(report.Tally.Events.size(), 1u);
    EXPECT_EQ(report.Tally.Events[0].Kind, reHalted);
}

// Verify reads the sizes on its own: one beyond a double's whole numbers is no size.
TEST_F(CheckReportTest, ASizeBeyondWholeNumbersIsNotChecked) {
    // 9007199254740994 is 2^53 + 2, the first double above 2^53. From there on a double can no
    // longer tell each whole number from the next, so it is refused like the values far outside.
    for (const double bytes : {1e300, 9007199254740994.0, -1e300}) {
        TJson json = ReportJson(Report);
        json.Find("Files")->Items()[0].Set("Bytes", bytes);
        testkit::WriteWholeFile(ReportPath, json.Text());
        const TReportCheck check = CheckReport(ReportPath);
        // An entry that cannot be checked spoils the verdict just as a changed file does.
        EXPECT_FALSE(check.Unchanged) << bytes;
        EXPECT_EQ(check.Lines.at(0),
                  "A file entry without a plain name, a size and a SHA-256: not checked")
            << bytes;
    }
}

}  // namespace
}  // namespace quillon
