/*
 * Checks that a run's state can be written as text, read back and gone on from, and that a damaged
 * or impossible journal is refused with a fault that says why. JournalOf makes a journal from the
 * plan, the run's state and the relay word; JournalText and JournalEventLine write it as two
 * texts, and ReadJournal takes both and gives a journal or a fault. Tests that need a full journal
 * start from SomeJournal and change what they are about. The last ones use real files in a scratch
 * folder, where ReadJournalFile reads and SetJournalAside renames what cannot be used.
 */
#include "run/record/RunJournal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/JsonText.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SettledPlan.h"

namespace quillon {
namespace {

// Eight relays, a 2-minute cycle, 10 hours; a run well on, halted, with odd clocks.
TRunJournal SomeJournal() {
    TTestPlan plan = SettledPlan();
    plan.PSMAX = 8;
    plan.ApplyRelayCount(8);
    plan.RepeatCycleSecs = 120;
    plan.CountdownTotalSecs = 36000;
    plan.LogDivisor = 3;
    // Bytes outside ASCII and quotation marks in one text: JSON needs the quotes escaped and the
    // bytes kept. Its 10 characters are within the 15 the plan allows.
    plan.CustomerStr = "M\xC3\xBCller \"4\"";
    plan.RefNumStr = "R-17";
    plan.Plan[2].TarV = 12.345678901234567;
    plan.Plan[7].TolV = 0.01;
    TRunState run;
    run.StartedAt = {2026, 12, 16, 3, 14, 5, 0};
    // It takes all 17 significant digits to tell this double from 17.015625, and the thirds in the
    // next one have no end in decimal or binary. Both must come back exactly equal.
    run.CycleSecs = 17.015625000000004;
    run.OverallSecs = 13937.0 / 3;
    // 36000 s less the 4645 whole seconds gone by.
    run.OverallLeftSecs = 31355;
    run.CyclesDone = 38;
    // Has to lie between 1 and LogDivisor, here 3, or the reader refuses the journal.
    run.LogCountdown = 2;
    run.LogArmed = false;
    run.LogPointSecs = 8.0;
    // A due time slightly below zero is accepted by the reader and must survive the round trip.
    run.LogDueSecs = -0.1;
    run.LogRows = 13;
    run.Halted = true;
    // 0xFC has bits 0 and 1 clear: PS1 and PS2 are closed.
    TRunJournal journal = JournalOf(plan, run, 0xFC, {2026, 12, 16, 4, 31, 22, 0});
    // PS3's readings run from 4.95 to 5.0625. A case further down sets Min to 6, above the highest
    // of them, to make the statistics contradict themselves.
    for (const double reading : {4.95, 5.0625, 5.0}) {
        journal.Tally.Stats[2].Add(reading);
    }
    journal.Tally.Interval[2].Add(5.0);
    journal.Tally.Switches[2] = 77;
    journal.Tally.MissedSwitches = 3;
    journal.Tally.EventsLeftOut = 12;
    // At run time 3601 s, 30 cycles of 120 s are done and the next has just begun.
    journal.Tally.Events.push_back(TRunEvent{{2026, 12, 16, 4, 1, 2, 0},
                                             3601,
                                             30,
                                             reHalted,
                                             "PS3",
                                             "PS3, expected 12.35V, got 11V, limits 12V to 12.7V"});
    journal.HaltReport =
        "PS3, expected 12.35V, got 11V. Click Reset or Resume to clear this fault.";
    journal.RunFiles.Log = {"Log 2026.12.15.csv", "Log 2026.12.16.csv"};
    journal.RunFiles.Stats = {"Stats 2026.12.16.csv"};
    return journal;
}

// The journal's events file as the program writes it.
std::string EventsText(const TRunJournal& journal) {
    // Each event is one line, and the newline belongs to it: a line without one counts as not yet
    // written.
    std::string text;
    for (const TRunEvent& event : journal.Tally.Events) {
        text += JournalEventLine(event) + "\n";
    }
    return text;
}

// Goes through the two texts only, not the disk. psmax is how many relays are offered; a plan with
// more is refused.
TJournalRead ReadBack(const TRunJournal& journal, int32_t psmax = 8) {
    return ReadJournal(JournalText(journal), EventsText(journal), psmax);
}

TEST(RunJournal, WhatIsWrittenReadsBackExactly) {
    TRunJournal journal = SomeJournal();
    journal.State = jsInterrupted;
    journal.Reason = "SIGTERM (a shutdown, a logout or a kill)";
    journal.LogFile = "Log 2026.12.16.csv";
    const TJournalRead read = ReadBack(journal);
    ASSERT_TRUE(read.Journal) << read.Fault;
    const TRunJournal& back = *read.Journal;
    EXPECT_EQ(back.State, jsInterrupted);
    EXPECT_EQ(back.Reason, journal.Reason);
    EXPECT_EQ(back.Started.Hour, 3);
    EXPECT_EQ(back.Written.Minute, 31);
    EXPECT_TRUE(SamePlan(back.Plan, journal.Plan));
    // The clocks are compared for equality, not nearness: a run gone on from would otherwise start
    // at slightly different times.
    EXPECT_EQ(back.CycleSecs, journal.CycleSecs);
    EXPECT_EQ(back.OverallSecs, journal.OverallSecs);
    EXPECT_EQ(back.LogDueSecs, journal.LogDueSecs);
    EXPECT_EQ(back.OverallLeftSecs, 31355);
    EXPECT_EQ(back.CyclesDone, 38);
    EXPECT_EQ(back.LogCountdown, 2);
    EXPECT_EQ(back.LogRows, 13);
    EXPECT_TRUE(back.Halted);
    EXPECT_EQ(back.RelayWord, 0xFC);
    EXPECT_EQ(back.LogFile, journal.LogFile);
    EXPECT_EQ(back.HaltReport, journal.HaltReport);
    EXPECT_EQ(back.Tally.Stats, journal.Tally.Stats);
    EXPECT_EQ(back.Tally.Interval, journal.Tally.Interval);
    EXPECT_EQ(back.Tally.Switches, journal.Tally.Switches);
    EXPECT_EQ(back.Tally.MissedSwitches, 3);
    EXPECT_EQ(back.Tally.EventsLeftOut, 12);
    ASSERT_EQ(back.Tally.Events.size(), 1u);
    EXPECT_EQ(back.Tally.Events[0].Kind, reHalted);
    EXPECT_EQ(back.Tally.Events[0].RunSecs, 3601);
    EXPECT_EQ(back.RunFiles.Log, journal.RunFiles.Log);
    // Writing the copy again catches written members that the lines above do not compare one by
    // one.
    EXPECT_EQ(JournalText(back), JournalText(journal));
    // The halt report holds the same words up to "got 11V", so the search goes on to ", limits",
    // which tells the event's detail from it.
    EXPECT_EQ(JournalText(journal).find("expected 12.35V, got 11V, limits"), std::string::npos)
        << "the events are in their own file, not in the text rewritten at every update";
}

// A run whose end waited for its relays is kept as one, with why it ends.
TEST(RunJournal, ARunBeingEndedReadsBackAsOne) {
    // Only the plan comes from SomeJournal. The run is 3 s old, and its clocks are set to match: 3
    // s gone, 35997 s left.
    TTestPlan plan = SomeJournal().Plan;
    TRunState run;
    run.StartedAt = {2026, 12, 16, 3, 14, 5, 0};
    run.CycleSecs = 3;
    run.OverallSecs = 3;
    run.OverallLeftSecs = plan.CountdownTotalSecs - 3;
    run.LogCountdown = 1;
    // The pending end is what makes JournalOf give jsEnding; the test does not set the state
    // itself.
    run.PendingAction = paEnd;
    run.EndCause = ecTimeUp;
    const TRunJournal journal = JournalOf(plan, run, 0xFE, {2026, 12, 16, 4, 31, 22, 0});
    EXPECT_EQ(journal.State, jsEnding);
    const TJournalRead read = ReadBack(journal);
    ASSERT_TRUE(read.Journal) << read.Fault;
    EXPECT_EQ(read.Journal->State, jsEnding);
    EXPECT_EQ(read.Journal->EndCause, ecTimeUp);
    EXPECT_EQ(InterruptedRunText(*read.Journal),
              "The run started 16 Dec 2026 03:14 was being ended at run time 0:00:03 of 10:00:00, "
              "after cycle 0, its relays still being opened, when the program stopped.");
}

// The first journals kept the events in the journal itself.
TEST(RunJournal, AJournalOfTheFirstFormatReadsWithItsEvents) {
    const TRunJournal journal = SomeJournal();
    std::string error;
    std::optional<TJson> json = TJson::Parse(JournalText(journal), error);
    ASSERT_TRUE(json) << error;
    // Turns a journal of the present format into one of the first: the lower number, and the
    // events as a list inside the tally.
    json->Set("Format", 1);
    TJson events = TJson::Array();
    std::optional<TJson> event = TJson::Parse(JournalEventLine(journal.Tally.Events[0]), error);
    ASSERT_TRUE(event) << error;
    events.Add(*event);
    json->Find("Tally")->Set("Events", std::move(events));
    // The events text is empty, so the event that comes back can only be the one in the tally.
    const TJournalRead read = ReadJournal(json->Text(), "", 8);
    ASSERT_TRUE(read.Journal) << read.Fault;
    ASSERT_EQ(read.Journal->Tally.Events.size(), 1u);
    EXPECT_EQ(read.Journal->Tally.Events[0].Detail, journal.Tally.Events[0].Detail);
}

// A journal written before journals kept the tally and the run's files reads with neither.
TEST(RunJournal, AJournalWithoutATallyReadsWithAnEmptyOne) {
    std::string error;
    std::optional<TJson> json = TJson::Parse(JournalText(SomeJournal()), error);
    ASSERT_TRUE(json) << error;
    // Copies the journal without the two members and leaves its format number as it is: the reader
    // has to accept their absence itself.
    TJson older = TJson::Object();
    for (const auto& [key, value] : json->Members()) {
        if (key != "Tally" && key != "RunFiles") {
            older.Set(key, value);
        }
    }
    const TJournalRead read = ReadJournal(older.Text(), "", 8);
    ASSERT_TRUE(read.Journal) << read.Fault;
    // SomeJournal gave this relay three readings, so a count of 0 shows that the tally really
    // starts empty.
    EXPECT_EQ(read.Journal->Tally.Stats[2].Count, 0);
    EXPECT_TRUE(read.Journal->Tally.Events.empty());
    EXPECT_TRUE(read.Journal->RunFiles.Log.empty());
}

// A crash or a power cut may leave the file cut short anywhere: never taken for a journal. The
// events file only grows: its last line cut short is an event not yet written.
TEST(RunJournal, AJournalCutShortAnywhereIsNoJournal) {
    const TRunJournal journal = SomeJournal();
    const std::string text = JournalText(journal);
    // The longest piece tried lacks the last two characters; nothing is claimed of a text that
    // lacks only its last one. Length 0 is an empty text, which must give a fault too.
    for (size_t length = 0; length + 1 < text.size(); ++length) {
        const TJournalRead read = ReadJournal(text.substr(0, length), EventsText(journal), 8);
        EXPECT_FALSE(read.Journal) << length;
        EXPECT_FALSE(read.Fault.empty()) << length;
    }
    const std::string events = EventsText(journal);
    // Goes up to the text that lacks only its final newline. Even then the event is dropped, while
    // the journal itself still reads.
    for (size_t length = 0; length < events.size(); ++length) {
        const TJournalRead read = ReadJournal(text, events.substr(0, length), 8);
        ASSERT_TRUE(read.Journal) << length << ": " << read.Fault;
        EXPECT_TRUE(read.Journal->Tally.Events.empty()) << length;
    }
}

// What the plan's checks or the journal's own form reject is never gone on from.
TEST(RunJournal, APlanOrRunTheChecksRejectIsNoJournal) {
    using TChange = std::function<void(TJson&)>;
    // These helpers return references into the parsed tree, so a Set through them changes the
    // journal in place. Indexes count from 0 and the relays in the faults from 1: relay(j, 3) is
    // PS4, and tallied is relay 3.
    const auto plan = [](TJson& j) -> TJson& { return *j.Find("Plan"); };
    const auto relay = [plan](TJson& j, size_t i) -> TJson& {
        return plan(j).Find("Relays")->Items()[i];
    };
    const auto run = [](TJson& j) -> TJson& { return *j.Find("Run"); };
    const auto tallied = [](TJson& j) -> TJson& {
        return j.Find("Tally")->Find("Relays")->Items()[2];
    };
    // Each case names the exact fault it expects. The limits follow from the plan: 36000 s in
    // cycles of 120 s are 300 cycles, and the reader allows one more, hence 0 to 301. A position
    // of 120 s is already outside the cycle, and a log interval of 3 allows a countdown of 1 to 3.
    // Psmax is below 8 in one case, where eight relays are more than the six offered.
    const struct {
        TChange Change;
        int32_t Psmax;
        const char* Fault;
    } cases[] = {
        {[](TJson& j) { j.Set("Format", 3); }, 8, "format 3, not 2"},
        {[](TJson& j) { j.Set("State", "paused"); }, 8,
         "State is none of running, interrupted, ending and ended"},
        {[](TJson& j) { j.Set("Started", "yesterday"); }, 8,
         "Started is not a time as yyyy-mm-ddThh:mm:ss+hh:mm"},
        {[&](TJson& j) { relay(j, 1).Set("On", 0); }, 8,
         "Plan: the relays' times do not pass the plan check"},
        {[&](TJson& j) { relay(j, 0).Set("On", 0.5); }, 8, "Plan: PS1: On is not a whole number"},
        {[&](TJson& j) { relay(j, 3).Set("TolV", 0.001); }, 8,
         "Plan: PS4's voltages are outside -30 to 30 V and 0.01 to 30 V"},
        {[](TJson&) {}, 6, "Plan: 8 relays, where 1 to 6 are offered"},
        {[&](TJson& j) { plan(j).Set("LogDivisor", 0); }, 8,
         "Plan: LogDivisor 0 is not within 1 to 100"},
        {[&](TJson& j) { plan(j).Set("CountdownTotalSecs", 100); }, 8,
         "Plan: the overall time is shorter than the cycle"},
        {[&](TJson& j) { plan(j).Set("CustomerStr", "0123456789abcdef"); }, 8,
         "Plan: a customer or reference text longer than 15 characters"},
        {[&](TJson& j) { plan(j).Set("PSCount", 7); }, 8, "Plan: 8 relays listed for PSCount 7"},
        {[&](TJson& j) { run(j).Set("CycleSecs", 120); }, 8,
         "Run: the run's time lies outside the plan's"},
        {[](TJson& j) { j.Set("Run", "soon"); }, 8, "Run is not an object"},
        {[](TJson& j) { j.Find("Tally")->Find("Relays")->Items().pop_back(); }, 8,
         "Tally: 7 relays listed for PSCount 8"},
        // What the plan and the types allow of the run's clocks and its tally.
        {[&](TJson& j) { run(j).Set("CyclesDone", -1); }, 8,
         "Run: CyclesDone -1 is not within 0 to 301"},
        {[&](TJson& j) { run(j).Set("CyclesDone", 2147483647); }, 8,
         "Run: CyclesDone 2147483647 is not within 0 to 301"},
        {[&](TJson& j) { run(j).Set("CyclesDone", 1e300); }, 8,
         "Run: CyclesDone is not a whole number"},
        {[&](TJson& j) { run(j).Set("LogCountdown", 0); }, 8,
         "Run: LogCountdown 0 is not within 1 to the log interval 3"},
        {[&](TJson& j) { run(j).Set("LogCountdown", 4); }, 8,
         "Run: LogCountdown 4 is not within 1 to the log interval 3"},
        {[&](TJson& j) { run(j).Set("LogDueSecs", 1e9); }, 8,
         "Run: the log point lies outside the cycle"},
        {[&](TJson& j) { run(j).Set("LogRows", -5); }, 8, "Run: LogRows -5 is not within 0 to 301"},
        {[&](TJson& j) { run(j).Set("OverallLeftSecs", -1); }, 8,
         "Run: OverallLeftSecs is not within the overall time"},
        {[&](TJson& j) { run(j).Set("EndCause", "boredom"); }, 8,
         "Run: EndCause is none of operator, time and halt"},
        {[](TJson& j) { j.Set("RelayWord", 70000); }, 8, "RelayWord is not a relay word"},
        {[&](TJson& j) { tallied(j).Set("Count", -1); }, 8,
         "Tally: relay 3: Count is not a whole number from 0 to 2^53"},
        {[&](TJson& j) { tallied(j).Set("Switches", 1e300); }, 8,
         "Tally: relay 3: Switches is not a whole number from 0 to 2^53"},
        {[&](TJson& j) { tallied(j).Set("SquaredDeviations", -1); }, 8,
         "Tally: relay 3: statistics that contradict themselves"},
        {[&](TJson& j) { tallied(j).Set("Min", 6); }, 8,
         "Tally: relay 3: statistics that contradict themselves"},
        {[](TJson& j) { j.Find("Tally")->Set("MissedSwitches", -2); }, 8,
         "Tally: MissedSwitches is not a whole number from 0 to 2^53"},
        // Names read back never lead out of the working folder.
        {[](TJson& j) { j.Find("RunFiles")->Set("Log", TJson::Array().Add("/etc/passwd")); }, 8,
         "RunFiles: Log: \"/etc/passwd\" is not a file's name in the working folder"},
        {[](TJson& j) { j.Find("RunFiles")->Set("Stats", TJson::Array().Add("../../x")); }, 8,
         "RunFiles: Stats: \"../../x\" is not a file's name in the working folder"},
        {[](TJson& j) { j.Find("RunFiles")->Set("Events", TJson::Array().Add("..")); }, 8,
         "RunFiles: Events: \"..\" is not a file's name in the working folder"},
        {[](TJson& j) { j.Find("RunFiles")->Set("Log", "Log.csv"); }, 8,
         "RunFiles: Log is not a list"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Parsed afresh for each case, so that the changes do not pile up and hide one another.
        std::optional<TJson> json = TJson::Parse(JournalText(SomeJournal()), error);
        ASSERT_TRUE(json) << error;
        c.Change(*json);
        // The events text stays good, so the fault has to come from the journal's own text.
        const TJournalRead read = ReadJournal(json->Text(), EventsText(SomeJournal()), c.Psmax);
        EXPECT_FALSE(read.Journal) << c.Fault;
        EXPECT_EQ(read.Fault, c.Fault);
    }
    // A finished line that is wrong spoils the whole journal, unlike a line cut short. The missing
    // time is what gets reported, not the event's name.
    const TJournalRead badEvent =
        ReadJournal(JournalText(SomeJournal()), "{\"Event\": \"Exploded\"}\n", 8);
    EXPECT_FALSE(badEvent.Journal);
    EXPECT_EQ(badEvent.Fault, "events file line 1: event: Time is missing");
}

TEST(RunJournal, TheInterruptionIsToldAsTheOperatorReadsIt) {
    TRunJournal journal = SomeJournal();
    // 133925.9 s: the 0.9 is cut off, not rounded, which gives 37:12:05.
    journal.OverallSecs = 37 * 3600 + 12 * 60 + 5.9;
    journal.Plan.CountdownTotalSecs = 100 * 3600;
    // 100 hours hold only 3000 cycles of 2 minutes, so ReadJournal would refuse this count; the
    // text functions take the journal as it stands. Four digits bring out the thousands separator.
    journal.CyclesDone = 8927;
    EXPECT_EQ(InterruptedRunText(journal),
              "The run started 16 Dec 2026 03:14 was interrupted at run time 37:12:05 of "
              "100:00:00, after cycle 8,927.");
    // Down from 04:31:22 to the next day's 06:34:33.
    EXPECT_EQ(InterruptedDetail(journal, {2026, 12, 17, 6, 34, 33, 0}),
              "Last known at 2026-12-16 04:31:22, run time 37:12:05; down for 26:03:11");
    // A reason is added as the last part, after the down time, which is 0:00:00 when both moments
    // are the same.
    journal.State = jsInterrupted;
    journal.Reason = "The window was closed";
    EXPECT_EQ(InterruptedDetail(journal, {2026, 12, 16, 4, 31, 22, 0}),
              "Last known at 2026-12-16 04:31:22, run time 37:12:05; down for 0:00:00; The "
              "window was closed");
}

TEST(RunJournal, AJournalThatCannotBeGoneOnFromIsSetAside) {
    const testkit::TScratchFolder folder;
    const std::string path = folder / "run-journal.json";
    // No file gives no value at all, while a file that cannot be used gives a value with a fault.
    // The difference tells a caller whether there is something to set aside.
    EXPECT_FALSE(ReadJournalFile(path, 8)) << "no file, nothing to offer";
    // Thirteen characters ending in a comma, so the parser misses the next name at column 14.
    testkit::WriteWholeFile(path, "{\"Format\": 1,");
    testkit::WriteWholeFile(JournalEventsPath(path), "{}\n");
    const std::optional<TJournalRead> read = ReadJournalFile(path, 8);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->Journal);
    // Renames the journal and its events file, each to its own name with .bad added, and returns
    // the sentence that says so.
    EXPECT_EQ(SetJournalAside(path, read->Fault),
              "Run journal run-journal.json cannot be gone on from (line 1, column 14: a member's "
              "name should be here); kept as run-journal.json.bad.");
    // The path is free again, so the damaged journal is not offered a second time.
    EXPECT_FALSE(ReadJournalFile(path, 8));
    EXPECT_EQ(testkit::ReadWholeFile(folder / "run-journal.json.bad"), "{\"Format\": 1,");
    EXPECT_EQ(testkit::ReadWholeFile(folder / "run-journal-events.jsonl.bad"), "{}\n");
}

// A journal a power cut has cut short still tells which run it was, when it got that far.
TEST(RunJournal, AJournalCutShortIsSetAsideNamingItsRun) {
    const testkit::TScratchFolder folder;
    const std::string path = folder / "run-journal.json";
    const std::string text = JournalText(SomeJournal());
    // The cut falls just before the plan and after the start time: no valid JSON any more, but
    // enough to tell when the run started.
    testkit::WriteWholeFile(path, text.substr(0, text.find("\"Plan\"")));
    const std::optional<TJournalRead> read = ReadJournalFile(path, 8);
    ASSERT_TRUE(read);
    ASSERT_FALSE(read->Journal);
    // The first 75 characters end before the parser's message, which is not compared.
    EXPECT_EQ(SetJournalAside(path, read->Fault).substr(0, 75),
              "Run journal run-journal.json of the run started 16 Dec 2026 03:14 cannot be");
    // An empty file has nothing to name a run by. The .bad name was used for the first journal
    // already, and the second is reported under it as well.
    testkit::WriteWholeFile(path, "");
    EXPECT_EQ(SetJournalAside(path, "empty"),
              "Run journal run-journal.json cannot be gone on from (empty); kept as "
              "run-journal.json.bad.");
}

// Only a regular file is a journal: a folder, a FIFO or a device in its place is not read.
TEST(RunJournal, AJournalThatIsNoRegularFileIsNotRead) {
    const testkit::TScratchFolder folder;
    const std::string path = folder / "run-journal.json";
    std::filesystem::create_directory(path);
    // A folder counts as something being there: the result has a value with a fault, not the empty
    // answer for a missing file.
    const std::optional<TJournalRead> read = ReadJournalFile(path, 8);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->Journal);
    EXPECT_EQ(read->Fault, "it cannot be read: it is a folder");
}

}  // namespace
}  // namespace quillon
