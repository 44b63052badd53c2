/*
 * Checks the text side of the events file: how an event becomes a CSV row, what each kind of event
 * is called and how the detail sentences are worded. Most tests compare returned strings with
 * tables of expected text and touch no disk. One test sends two finished rows through the daily
 * file to show that it finds a free name and writes the header first. The caller supplies the date
 * text of a row, while the date in the file's name comes from the event's time.
 */
#include "run/EventLog.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::ReadWholeFile;
using testkit::TScratchFolder;
using testkit::WriteWholeFile;

// Seven columns without a line break, which the file test adds itself when it compares contents.
const std::string kHeader =
    "\"Date\",\"Time\",\"Run Time\",\"Cycles Completed\",\"Event\",\"Relay\",\"Detail\"";

// Builds an event at one fixed time, so that cases differ only in what is passed. An empty RunSecs
// stands for an event outside a run.
TRunEvent Event(TRunEventKind Kind, std::optional<int32_t> RunSecs, int32_t Cycles,
                std::string Relay, std::string Detail) {
    TRunEvent E;
    E.Time = {2024, 3, 14, 9, 5, 7, 0};
    E.RunSecs = RunSecs;
    E.CyclesDone = Cycles;
    E.Kind = Kind;
    E.Relay = std::move(Relay);
    E.Detail = std::move(Detail);
    return E;
}

TEST(EventLog, RowsQuoteTheirTextsKeepThemOnOneLineAndLeaveRunFieldsEmptyOutsideARun) {
    struct TCase {
        TRunEvent Event;
        const char* Line;
    };
    // 3725 seconds are 1:02:05, and 360000 are 100:00:00, so hours run on past 24. Without run
    // seconds the cycle count stays empty too, even when it is 7. In the last two cases a CR LF
    // pair, or a lone CR or LF, becomes one space, so two pairs in a row leave two spaces.
    const TCase Cases[] = {
        {Event(reHalted, 3725, 12, "PS2", "PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V"),
         "3/14/2024,9:05:07,1:02:05,12,\"Halted\",\"PS2\",\"PS2, expected 5V, got 4.5V, limits "
         "4.9V to 5.1V\""},
        {Event(reEndedByTime, 360000, 6000, "", "Overall time 100:00:00, 6000 log rows"),
         "3/14/2024,9:05:07,100:00:00,6000,\"Ended by time\",\"\",\"Overall time 100:00:00, 6000 "
         "log rows\""},
        {Event(reStarted, 0, 0, "", "customer \"Bench, 4\""),
         "3/14/2024,9:05:07,0:00:00,0,\"Started\",\"\",\"customer \"\"Bench, 4\"\"\""},
        {Event(reDeviceError, std::nullopt, 7, "", "Error creating log file x:\r\nEFOpenError=y"),
         "3/14/2024,9:05:07,,,\"Device error\",\"\",\"Error creating log file x: EFOpenError=y\""},
        {Event(reTare, std::nullopt, 0, "", "a\nb\rc\r\n\r\nd"),
         "3/14/2024,9:05:07,,,\"Tare\",\"\",\"a b c  d\""},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(EventRowLine(C.Event, "3/14/2024"), C.Line);
    }
}

TEST(EventLog, EveryEventHasANameOfItsOwn) {
    std::set<std::string> Names;
    // The loop relies on the kinds being numbered without gaps from reStarted to reSettingsSaved.
    // A kind added after the last one would not be visited until this bound is changed.
    for (int K = reStarted; K <= reSettingsSaved; ++K) {
        const std::string Name = EventName(static_cast<TRunEventKind>(K));
        EXPECT_FALSE(Name.empty()) << K;
        // Without commas, quotes or line breaks, a name fits a quoted field as it stands.
        EXPECT_EQ(Name.find_first_of(",\"\r\n"), std::string::npos) << Name;
        Names.insert(Name);
    }
    // The set drops duplicates, so two kinds sharing a name would make it smaller. The sum also
    // expects reStarted to be 0.
    EXPECT_EQ(Names.size(), static_cast<size_t>(reSettingsSaved) + 1);
}

// The events file is a daily CSV file of its own: the log's name search, header first, CR LF.
TEST(EventLog, FileTakesTheFirstFreeNameOfTheDayBesideTheLog) {
    TScratchFolder Folder;
    WriteWholeFile(Folder / "Events 2024.03.14.csv", "an earlier start's");
    WriteWholeFile(Folder / "Events 2024.03.14_1.csv", "another");
    // This file has the very suffix the events file should get, which shows that the search
    // compares whole names including the base.
    WriteWholeFile(Folder / "Log 2024.03.14_2.csv", "the log's name does not count");
    const std::unique_ptr<TDailyCsvFile> File = MakeEventsFile(Folder.Path());
    const TRunEvent First = Event(rePaused, 61, 1, "", "");
    // The detail contains quotes of its own, among them an empty pair. Each is doubled inside the
    // field, so the empty pair becomes four quotes in the file.
    const TRunEvent Second = Event(reSettingsSaved, 62, 1, "", "Customer \"\" to \"A,\"\"B\"");
    ASSERT_TRUE(File->Append(First.Time, EventRowLine(First, "14.03.2024")).Written);
    ASSERT_TRUE(File->Append(Second.Time, EventRowLine(Second, "14.03.2024")).Written);
    EXPECT_EQ(ReadWholeFile(Folder / "Events 2024.03.14_2.csv"),
              kHeader + "\r\n" + "14.03.2024,9:05:07,0:01:01,1,\"Paused\",\"\",\"\"\r\n" +
                  "14.03.2024,9:05:07,0:01:02,1,\"Settings saved\",\"\",\"Customer \"\"\"\" to "
                  "\"\"A,\"\"\"\"B\"\"\"\r\n");
    EXPECT_EQ(ReadWholeFile(Folder / "Events 2024.03.14.csv"), "an earlier start's");
}

TEST(EventLog, DetailsSayWhatTheOperatorNeedsToKnow) {
    TTestPlan Plan;
    Plan.RepeatCycleSecs = 60;
    Plan.CountdownTotalSecs = 360000;
    Plan.PSCount = 8;
    Plan.CustomerStr = "Bench 4";
    Plan.RefNumStr = "R-17";
    // Index 2 is PS3, as relays are counted from 0 in the plan and from 1 in the texts. A target
    // of 12 with a tolerance of 0.25 gives the limits 11.75 and 12.25, and the reading of 11.7
    // below falls just short.
    Plan.Plan[2].TarV = 12;
    Plan.Plan[2].TolV = 0.25;
    std::array<double, kChannelCount> Readings{};
    Readings[2] = 11.7;
    // In relay words a clear bit is a closed relay: 0xEC is 1110 1100, so PS1, PS2 and PS5 are
    // closed, and 0x7F leaves only PS8 closed. Offsets are rounded to six decimals, so 0.0123456
    // becomes 0.012346. Texts that did not change are left out, and if neither changed the detail
    // is empty.
    const std::pair<std::string, std::string> Cases[] = {
        {StartedDetail(Plan),
         "Cycle 0:01:00, overall 100:00:00, 8 relays, customer \"Bench 4\", reference \"R-17\""},
        {RelayFaultDetail(Plan, Readings, 2),
         "PS3, expected 12V, got 11.7V, limits 11.75V to 12.25V"},
        {RelaysOpenedDetail(Plan, 0xEC, 0xFF),
         "Relay word 0xEC (PS1, PS2, PS5 closed) to 0xFF (all open)"},
        {RelaysOpenedDetail(Plan, 0x00, 0x7F),
         "Relay word 0x00 (PS1, PS2, PS3, PS4, PS5, PS6, "
         "PS7, PS8 closed) to 0x7F (PS8 closed)"},
        {EndedDetail(5400, 1), "Overall time 1:30:00, 1 log row"},
        {EndedDetail(360000, 6000), "Overall time 100:00:00, 6000 log rows"},
        {TareDetail(0, 0.0123456), "A/D offset 0V to 0.012346V"},
        {TareDetail(0.0125, -0.003), "A/D offset 0.0125V to -0.003V"},
        {TextsChangedDetail("A", "R", "B", "R"), "Customer \"A\" to \"B\""},
        {TextsChangedDetail("A", "R", "A", ""), "Reference \"R\" to \"\""},
        {TextsChangedDetail("", "", "A", "R"), "Customer \"\" to \"A\", reference \"\" to \"R\""},
        {TextsChangedDetail("A", "R", "A", "R"), ""},
        {DetectedDetail("Detected:\r\nRelays @ 0\r\nNO A/D"), "Detected: Relays @ 0, NO A/D"},
        {DetectedDetail("Detected:\r\nNO Relays\r\nNO A/D"), "Detected: NO Relays, NO A/D"},
    };
    for (const auto& [Detail, Expected] : Cases) {
        EXPECT_EQ(Detail, Expected);
    }
    // The strings in the table were built before this change, so it affects only the call below,
    // which checks the singular form.
    Plan.PSCount = 1;
    EXPECT_NE(StartedDetail(Plan).find(", 1 relay, "), std::string::npos);
}

}  // namespace
}  // namespace quillon
