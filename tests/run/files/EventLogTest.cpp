/*
 * Checks how a run event becomes one CSV line and how such lines end up in the day's events file.
 * EventRowLine does the formatting from the event and a ready date text; the file made by
 * MakeEventsFile adds the header, the line ends and the choice of name. Append needs the event's
 * time as well, to find the day.
 */
#include "run/files/EventLog.h"

#include <gtest/gtest.h>

#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::ReadWholeFile;
using testkit::TScratchFolder;
using testkit::WriteWholeFile;

const std::string kHeader =
    "\"Date\",\"Time\",\"Run Time\",\"Cycles Completed\",\"Event\",\"Relay\",\"Detail\"";

// An empty RunSecs stands for an event outside a run. The time is fixed at 9:05:07 on 14 March
// 2024, so rows differ only by what is passed in.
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
    // 3725 s is 1:02:05, and hours are neither wrapped nor cut: 360000 s is 100:00:00. Without
    // RunSecs the cycles stay empty too, even when there are 7. A CR LF pair becomes one space, as
    // does a lone CR or LF, so two pairs in a row give two.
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

// The events file is a daily CSV file of its own: the log's name search, header first, CR LF.
TEST(EventLog, FileTakesTheFirstFreeNameOfTheDayBesideTheLog) {
    TScratchFolder Folder;
    WriteWholeFile(Folder / "Events 2024.03.14.csv", "an earlier start's");
    WriteWholeFile(Folder / "Events 2024.03.14_1.csv", "another");
    WriteWholeFile(Folder / "Log 2024.03.14_2.csv", "the log's name does not count");
    const std::unique_ptr<TDailyCsvFile> File = MakeEventsFile(Folder.Path());
    const TRunEvent First = Event(rePaused, 61, 1, "", "");
    // The detail has quotes of its own already; they are doubled like others, so two in a row come
    // out as four.
    const TRunEvent Second = Event(reSettingsSaved, 62, 1, "", "Customer \"\" to \"A,\"\"B\"");
    ASSERT_TRUE(File->Append(First.Time, EventRowLine(First, "14.03.2024")).Written);
    ASSERT_TRUE(File->Append(Second.Time, EventRowLine(Second, "14.03.2024")).Written);
    EXPECT_EQ(ReadWholeFile(Folder / "Events 2024.03.14_2.csv"),
              kHeader + "\r\n" + "14.03.2024,9:05:07,0:01:01,1,\"Paused\",\"\",\"\"\r\n" +
                  "14.03.2024,9:05:07,0:01:02,1,\"Settings saved\",\"\",\"Customer \"\"\"\" to "
                  "\"\"A,\"\"\"\"B\"\"\"\r\n");
    EXPECT_EQ(ReadWholeFile(Folder / "Events 2024.03.14.csv"), "an earlier start's");
}

}  // namespace
}  // namespace quillon
