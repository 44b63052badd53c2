/*
 * Checks the text and JSON the headless console puts out for a run: the status line, the phase,
 * rows, events and the journal's state, and how a writer redraws its status line in place. The
 * formatters are called directly with hand-built run data and compared with whole strings, so a
 * changed space or comma fails a test. The writer test uses two string streams instead, which
 * shows which bytes go to standard output and which to standard error.
 */
#include "app/headless/ConsoleLines.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/headless/ConsoleWriter.h"
#include "support/JsonText.h"
#include "tests/common/SettledPlan.h"

namespace quillon {
namespace {

// Three relays: PS1 closed and in its limits, PS2 closed and low, PS3 open.
struct TReadings {
    // Plan is filled from SettledPlan() before this body runs, so PSCount = 3 overrides what the
    // settled plan holds, while the limits of 4.90 to 5.10 V come from that plan.
    TReadings() {
        Plan.PSCount = 3;
        Run.Readings = {5.04, 4.5, 0.01};
        Run.ReadingsMeasured = true;
        // The fraction is dropped, not rounded: 75.9 s shows as 0:01:15, which with the 3525 s
        // left (0:58:45) makes up the full hour.
        Run.OverallSecs = 75.9;
        Run.OverallLeftSecs = 3525;
        Run.CyclesDone = 12;
    }
    TTestPlan Plan = SettledPlan();
    TRunState Run;
    // A clear bit is a closed relay and a set bit an open one, PS1 in the lowest bit: 0xFC is
    // 11111100, so PS1 and PS2 are closed and PS3 is open.
    int32_t RelayOut = 0xFC;
};

TEST(ConsoleLines, TheStatusLineTellsThePhaseTheClocksAndEachRelayAgainstItsLimits) {
    const TReadings r;
    // The last argument is the terminal's width; 0 leaves the line uncut, which gives the full
    // text that the narrow case is measured against.
    const std::string line =
        StatusLineText({true, false, false, paNone}, "", r.Plan, r.Run, r.RelayOut, 0);
    EXPECT_EQ(line,
              "Running  0:01:15 of 1:00:00  left 0:58:45  cycles 12  PS1 5.04 ok  PS2 4.50 "
              "low (4.90..5.10)  PS3 open");
    EXPECT_EQ(StatusLineText({true, false, false, paNone}, "", r.Plan, r.Run, r.RelayOut, 40),
              line.substr(0, 39))
        << "a full line would wrap";
    // The cut at 39 of 40 columns falls between the two spaces after the clocks, hence the single
    // space at the end of the expected text.
    EXPECT_EQ(
        StatusLineText({true, false, false, paNone}, "lab: lost", r.Plan, r.Run, r.RelayOut, 40),
        "Running  lab: lost  0:01:15 of 1:00:00 ")
        << "the link's state comes before what a narrow terminal cuts";
    // Without a measurement the closed relays show "--" instead of stale volts, but PS3 still
    // reads open, since that comes from the relay bits and not from a reading.
    TRunState failed = r.Run;
    failed.ReadingsMeasured = false;
    EXPECT_EQ(RelayReadingsText(r.Plan, failed, r.RelayOut), "PS1 --  PS2 --  PS3 open");
}

TEST(ConsoleLines, ThePhaseSaysWhatTheRunWaitsFor) {
    // The second flag adds "opening relays" in these cases, and the last field then picks the word
    // before it. With paEnd the text is "Ending" even when the third flag, which otherwise gives
    // "Halted", is set.
    const struct {
        TRunPhaseFacts phase;
        const char* text;
    } cases[] = {
        {{false, true, false, paStart}, "Opening relays"},
        {{true, false, false, paNone}, "Running"},
        {{true, true, true, paReportHalt}, "Halted, opening relays"},
        {{true, false, true, paNone}, "Halted"},
        {{true, true, false, paEnd}, "Ending, opening relays"},
        {{true, true, true, paEnd}, "Ending, opening relays"},
        {{false, false, false, paNone}, "Stopped"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PhaseText(c.phase), c.text);
    }
}

TEST(ConsoleLines, RowsAndEventsAsJsonAreOneObjectALine) {
    const TReadings r;
    TLogRow row;
    row.Time = {2024, 3, 14, 9, 5, 7, 0};
    row.Readings = {5.04, 4.5, 0.01};
    row.RelayOut = r.RelayOut;
    row.OverallLeftSecs = 3525;
    std::string error;
    // The row is given no run time here; the expected 0:01:15 matches the 75.9 s held in the run
    // state passed beside it.
    const std::optional<TJson> json = TJson::Parse(RowJson(row, r.Run, r.Plan), error);
    ASSERT_TRUE(json) << error;
    EXPECT_EQ(json->Find("Type")->AsString(), "row");
    EXPECT_EQ(json->Find("RunTime")->AsString(), "0:01:15");
    const std::vector<TJson>& relays = json->Find("Relays")->Items();
    // Stops the test on a wrong count, as the lines below index the vector without a bounds check.
    ASSERT_EQ(relays.size(), 3u);
    EXPECT_TRUE(relays[0].Find("Within")->AsBool());
    EXPECT_FALSE(relays[1].Find("Within")->AsBool());
    // PS3 reads 0.01 V, far below the limits, so a plain comparison would give false; null keeps
    // an open relay apart from a failing one.
    EXPECT_EQ(relays[2].Find("Within")->Kind(), TJson::jkNull) << "an open relay is not judged";

    TRunEvent event;
    event.Time = row.Time;
    event.Kind = reHalted;
    event.Relay = "PS2";
    event.Detail = "PS2, expected 5V, got 4.5V";
    // No run time or cycle is set on the event: the JSON then gives null for the time and 0 for
    // the cycles, and the plain line below has neither.
    const std::string line = EventJson(event);
    EXPECT_EQ(line,
              "{\"Type\": \"event\", \"Time\": \"2024-03-14 09:05:07\", \"RunTime\": null, "
              "\"Cycles\": 0, \"Event\": \"Halted\", \"Relay\": \"PS2\", \"Detail\": \"PS2, "
              "expected 5V, got 4.5V\"}");
    EXPECT_EQ(EventLine(event), "2024-03-14 09:05:07 Halted PS2: PS2, expected 5V, got 4.5V");
}

TEST(ConsoleLines, TheWriterWipesTheStatusLineBeforeALineAndOverAShorterOne) {
    std::ostringstream out;
    std::ostringstream err;
    {
        // The inner scope matters: the writer's destructor ends the status line still showing with
        // a newline, and that must have happened before the streams are compared.
        TConsoleWriter console(out, err);
        console.Status("Running 12345");
        console.Status("Halted");
        console.Line("Halted PS2");
        console.Status("Halted");
        console.Note("why");
        console.Status("Ended");
    }
    // "Running 12345" has 13 characters and "Halted" 6, so 7 spaces cover the rest, and the text
    // is drawn again to leave the cursor right behind it. A line or a note first blanks the 6
    // characters showing; for the note that wipe goes to standard output although its text goes to
    // standard error.
    EXPECT_EQ(out.str(),
              "\rRunning 12345\rHalted       \rHalted"
              "\r      \rHalted PS2\n"
              "\rHalted\r      \r"
              "\rEnded\n");
    EXPECT_EQ(err.str(), "why\n");
}

TEST(ConsoleLines, StatusTellsTheJournalsStateAndWhetherItsCopyRuns) {
    const TLockLook free;
    const TLockLook held{true, 4242, ""};
    const TLockLook heldWithoutId{true, 0, ""};
    // The fault text is what makes the answer unknown: the flag is false here just as for a free
    // lock, yet the JSON below gives CopyRunning as null and not false.
    const TLockLook unknown{false, 0, "Permission denied"};
    const TJournalRead bad{std::nullopt, "Plan: PSCount is missing"};
    TRunJournal interrupted;
    interrupted.State = jsInterrupted;
    interrupted.Reason = "SIGTERM (a shutdown, a logout or a kill)";
    interrupted.Started = {2026, 12, 16, 3, 14, 0, 0};
    // 133925 s is 37 h, 12 min and 5 s, and the plan's 360000 s is 100 h, so hours run on past 24
    // and are not turned into days.
    interrupted.OverallSecs = 133925;
    interrupted.CyclesDone = 8927;
    interrupted.Plan.CountdownTotalSecs = 360000;
    // The copy keeps the reason of the interrupted run. The JSON for a running journal repeats it,
    // while the texts for a running journal leave it out.
    TRunJournal running = interrupted;
    running.State = jsRunning;
    running.Written = {2026, 12, 16, 18, 34, 5, 0};
    const std::string interruptedText =
        "The run started 16 Dec 2026 03:14 was interrupted at run time 37:12:05 of 100:00:00, "
        "after cycle 8,927. Reason: SIGTERM (a shutdown, a logout or a kill).";
    const std::string progress =
        "run time 37:12:05 of 100:00:00, cycle 8927, last written 2026-12-16 18:34:05.";
    // A journal marked running is read together with the lock: held means the run is going, free
    // means its program died, and unknown leaves both open. The hint to use --resume comes only
    // with a readable journal and a free lock, so it is not given while another copy runs or might
    // run.
    const struct {
        std::optional<TJournalRead> Read;
        TLockLook Copy;
        std::string Text;
    } cases[] = {
        {std::nullopt, free, "No run: no journal at /j.json."},
        {std::nullopt, held,
         "No run: no journal at /j.json. Quillon 6 is running as process 4242."},
        {bad, free, "A journal that cannot be gone on from, at /j.json: Plan: PSCount is missing"},
        {bad, unknown,
         "A journal that cannot be gone on from, at /j.json: Plan: PSCount is missing. Whether a "
         "copy of Quillon 6 is running cannot be told: Permission denied."},
        {TJournalRead{interrupted, ""}, free, interruptedText + " start --resume goes on with it."},
        {TJournalRead{interrupted, ""}, held,
         interruptedText + " Quillon 6 is running as process 4242."},
        {TJournalRead{running, ""}, held, "A run is going in process 4242: " + progress},
        {TJournalRead{running, ""}, heldWithoutId,
         "A run is going in a process whose id is not written yet: " + progress},
        {TJournalRead{running, ""}, free,
         "The run's program died (a crash, a kill or a power cut): " + progress +
             " start --resume goes on with it."},
        {TJournalRead{running, ""}, unknown,
         "A run is going, or its program died (a crash, a kill, a power cut): " + progress +
             " Whether a copy of Quillon 6 is running cannot be told: Permission denied."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JournalStatusText(c.Read, "/j.json", c.Copy), c.Text);
    }

    EXPECT_EQ(JournalStatusJson(std::nullopt, "/j.json", free),
              "{\"Journal\": \"/j.json\", \"State\": \"none\", \"CopyRunning\": false, "
              "\"ProcessId\": null}");
    const std::string runningJson =
        "\"Reason\": \"SIGTERM (a shutdown, a logout or a kill)\", \"Started\": \"2026-12-16 "
        "03:14:00\", \"Written\": \"2026-12-16 18:34:05\", \"RunTime\": \"37:12:05\", "
        "\"Overall\": \"100:00:00\", \"Cycles\": 8927, \"Halted\": false, ";
    EXPECT_EQ(JournalStatusJson(TJournalRead{running, ""}, "/j.json", held),
              "{\"Journal\": \"/j.json\", \"State\": \"running\", " + runningJson +
                  "\"CopyRunning\": true, \"ProcessId\": 4242}");
    // "died" is worked out, not stored: the journal still says jsRunning, and the free lock turns
    // it into this state.
    EXPECT_EQ(JournalStatusJson(TJournalRead{running, ""}, "/j.json", free),
              "{\"Journal\": \"/j.json\", \"State\": \"died\", " + runningJson +
                  "\"CopyRunning\": false, \"ProcessId\": null}");
    // With the lock unknown the state stays "running" as the journal has it, and LockFault is
    // added to say why CopyRunning is null.
    EXPECT_EQ(JournalStatusJson(TJournalRead{running, ""}, "/j.json", unknown),
              "{\"Journal\": \"/j.json\", \"State\": \"running\", " + runningJson +
                  "\"CopyRunning\": null, \"ProcessId\": null, \"LockFault\": \"Permission "
                  "denied\"}");
}

}  // namespace
}  // namespace quillon
