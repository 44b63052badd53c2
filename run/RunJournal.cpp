/*
 * Carries a run across the program's end: JournalOf copies the live run into a journal,
 * JournalText turns it into JSON, and ReadJournal takes that text apart again with the plan and
 * tally checked on the way. Reading passes one Fault string through the steps, and a journal is
 * handed out only if it is still empty at the end. The caller then puts the clocks back with
 * RestoreRunClocks, or moves a rejected file away with SetJournalAside. The last two functions
 * word an interruption for people.
 */
#include "run/RunJournal.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "run/RunJson.h"
#include "support/JsonText.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

// The journal's layout; a reader refuses others rather than guess.
constexpr int kJournalFormat = 1;

// Fixed English names, so the operator's message does not change with the locale;
// InterruptedRunText indexes them from 0.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Seconds since 1 Jan 1970 as if the local time were UTC: good for the gap between two local
// times of one clock.
int64_t LocalSeconds(const TLocalTime& Time) {
    using namespace std::chrono;
    const sys_days Day{year{Time.Year} / month{static_cast<unsigned>(Time.Month)} /
                       day{static_cast<unsigned>(Time.Day)}};
    // The 64-bit day count comes first, so the product is 64-bit too. 2 Jan 1970 00:01:05 gives 1
    // * 86400 + 60 + 5 = 86465.
    return int64_t{Day.time_since_epoch().count()} * 86400 + Time.Hour * 3600 + Time.Minute * 60 +
           Time.Second;
}

// "37:12:05": whole seconds of run time, hours without bound.
std::string RunTimeText(double Secs) {
    // Rounded down, so a second shows only once it is complete: 59.9 is still 59. A journal from
    // ReadJournal has OverallSecs between 0 and the plan's overall time, which bounds the cast.
    return SecsToStr(static_cast<int32_t>(std::floor(Secs)), sfFull);
}

// Counts code points, not bytes, by skipping UTF-8 continuation bytes, whose top two bits are 10.
// "é" is C3 A9: C3 counts, A9 does not, so the length is 1.
size_t Characters(const std::string& Utf8) {
    size_t Count = 0;
    for (const char Byte : Utf8) {
        Count += (static_cast<unsigned char>(Byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return Count;
}

// "8,927".
std::string Grouped(int64_t Number) {
    std::string Digits = std::to_string(Number < 0 ? -Number : Number);
    // Works from the right, so the places still to come are not shifted by a comma already put in:
    // 1234567 becomes 1234,567 at 4, then 1,234,567 at 1. Stopping at 0 keeps 927 from getting a
    // leading comma. At must be signed, as it runs below 0.
    for (int64_t At = static_cast<int64_t>(Digits.size()) - 3; At > 0; At -= 3) {
        Digits.insert(static_cast<size_t>(At), ",");
    }
    return (Number < 0 ? "-" : "") + Digits;
}

}  // namespace

// Relay names and PSMAX are left out: ReadPlanJson takes the names from a default plan and PSMAX
// from its caller. The length of Relays must equal PSCount, or the reader refuses the plan.
TJson PlanJson(const TTestPlan& Plan) {
    TJson Relays = TJson::Array();
    for (int32_t i = 0; i < Plan.PSCount; ++i) {
        const TPData& Relay = Plan.Plan[i];
        Relays.Add(TJson::Object()
                       .Set("On", Relay.On)
                       .Set("Off", Relay.Off)
                       .Set("TarV", Relay.TarV)
                       .Set("TolV", Relay.TolV));
    }
    return TJson::Object()
        .Set("RepeatCycleSecs", Plan.RepeatCycleSecs)
        .Set("CountdownTotalSecs", Plan.CountdownTotalSecs)
        .Set("LogDivisor", Plan.LogDivisor)
        .Set("PSCount", Plan.PSCount)
        .Set("CustomerStr", Plan.CustomerStr)
        .Set("RefNumStr", Plan.RefNumStr)
        .Set("Relays", std::move(Relays));
}

namespace {

// Count, Mean and SquaredDeviations belong together: the running update can go on from these three
// without the old readings. Only relays in use are written, one entry for each of PSCount.
TJson TallyJson(const TTallyState& Tally, int32_t PSCount) {
    TJson Relays = TJson::Array();
    for (int32_t i = 0; i < PSCount; ++i) {
        const TReadingStats& Stats = Tally.Stats[i];
        Relays.Add(TJson::Object()
                       .Set("Count", Stats.Count)
                       .Set("Min", Stats.Min)
                       .Set("Max", Stats.Max)
                       .Set("Mean", Stats.Mean)
                       .Set("SquaredDeviations", Stats.SquaredDeviations)
                       .Set("Switches", Tally.Switches[i]));
    }
    TJson Events = TJson::Array();
    for (const TRunEvent& Event : Tally.Events) {
        Events.Add(EventJson(Event));
    }
    return TJson::Object().Set("Relays", std::move(Relays)).Set("Events", std::move(Events));
}

// The tally of a journal; none kept (a journal of an earlier version) is an empty one.
TTallyState ReadTally(const TJson* Json, int32_t PSCount, std::string& Fault) {
    TTallyState Tally;
    if (Json == nullptr) {
        return Tally;
    }
    TJsonFields Read(*Json, "Tally: ", Fault);
    const TJson* Relays = Read.Member("Relays", TJson::jkArray, "a list");
    const TJson* Events = Read.Member("Events", TJson::jkArray, "a list");
    // Relays and Events may be used only once Fault is known to be empty.
    if (!Fault.empty()) {
        return Tally;
    }
    // The loop below indexes the list by PSCount, so the lengths must agree first.
    if (Relays->Items().size() != static_cast<size_t>(PSCount)) {
        Read.Fail(std::to_string(Relays->Items().size()) + " relays listed for PSCount " +
                  std::to_string(PSCount));
        return Tally;
    }
    for (int32_t i = 0; i < PSCount; ++i) {
        TJsonFields Relay(Relays->Items()[static_cast<size_t>(i)],
                          "Tally: relay " + std::to_string(i + 1) + ": ", Fault);
        TReadingStats& Stats = Tally.Stats[i];
        Stats.Count = Relay.Count("Count");
        Stats.Min = Relay.Number("Min");
        Stats.Max = Relay.Number("Max");
        Stats.Mean = Relay.Number("Mean");
        Stats.SquaredDeviations = Relay.Number("SquaredDeviations");
        Tally.Switches[i] = Relay.Count("Switches");
    }
    for (const TJson& Item : Events->Items()) {
        // Each event is read with an empty fault of its own, which Read.Fail then passes on. The
        // first bad event ends the reading; the partial tally returned goes no further, because
        // ReadJournal drops the journal once Fault is set.
        std::string EventFault;
        Tally.Events.push_back(ReadEventJson(Item, EventFault));
        if (!EventFault.empty()) {
            Read.Fail(EventFault);
            return Tally;
        }
    }
    return Tally;
}

}  // namespace

// Works in stages, each relying on the one before: fields, then the relay count, then the relays,
// then the values against each other. On a fault the plan returned is incomplete, so look at Fault
// before using it. A Fault already set on entry also ends it early.
TTestPlan ReadPlanJson(const TJson& Json, int32_t Psmax, std::string& Fault) {
    TTestPlan Plan;
    Plan.PSMAX = Psmax;
    TJsonFields Read(Json, "Plan: ", Fault);
    Plan.RepeatCycleSecs = Read.Whole("RepeatCycleSecs");
    Plan.CountdownTotalSecs = Read.Whole("CountdownTotalSecs");
    Plan.LogDivisor = Read.Whole("LogDivisor");
    Plan.PSCount = Read.Whole("PSCount");
    Plan.CustomerStr = Read.Text("CustomerStr");
    Plan.RefNumStr = Read.Text("RefNumStr");
    const TJson* Relays = Read.Member("Relays", TJson::jkArray, "a list");
    if (!Fault.empty()) {
        return Plan;
    }
    // Checked before PSCount is used as an index into Plan.Plan.
    if (Plan.PSCount < 1 || Plan.PSCount > Psmax) {
        Read.Fail(std::to_string(Plan.PSCount) + " relays, where 1 to " + std::to_string(Psmax) +
                  " are offered");
        return Plan;
    }
    if (Relays->Items().size() != static_cast<size_t>(Plan.PSCount)) {
        Read.Fail(std::to_string(Relays->Items().size()) + " relays listed for PSCount " +
                  std::to_string(Plan.PSCount));
        return Plan;
    }
    for (int32_t i = 0; i < Plan.PSCount; ++i) {
        TPData& Relay = Plan.Plan[i];
        // Relay.Name is the default plan's, there to tell the operator which relay a fault is
        // about.
        TJsonFields ReadRelay(Relays->Items()[static_cast<size_t>(i)], "Plan: " + Relay.Name + ": ",
                              Fault);
        Relay.On = ReadRelay.Whole("On");
        Relay.Off = ReadRelay.Whole("Off");
        Relay.TarV = ReadRelay.Number("TarV");
        Relay.TolV = ReadRelay.Number("TolV");
    }
    if (!Fault.empty()) {
        return Plan;
    }
    // The checks a plan must pass before a run may start, as the window's fields and the plan
    // check make them.
    Plan.ViewCycles = 1;
    // The view is not part of the JSON, so its fields are filled in here, before PlanState()
    // judges the plan.
    Plan.ViewSpanSecs = Plan.TargetSpanSecs();
    // The first check that fails gives the message. Limits are inclusive: a LogDivisor of 100
    // passes, and so does an overall time equal to one cycle.
    if (Plan.LogDivisor < 1 || Plan.LogDivisor > 100) {
        Read.Fail("LogDivisor " + std::to_string(Plan.LogDivisor) + " is not within 1 to 100");
    } else if (Plan.CountdownTotalSecs < Plan.RepeatCycleSecs) {
        Read.Fail("the overall time is shorter than the cycle");
    } else if (Characters(Plan.CustomerStr) > kMaxTextLength ||
               Characters(Plan.RefNumStr) > kMaxTextLength) {
        Read.Fail("a customer or reference text longer than " + std::to_string(kMaxTextLength) +
                  " characters");
    } else if (Plan.PlanState() != psValid) {
        Read.Fail("the relays' times do not pass the plan check");
    }
    for (int32_t i = 0; i < Plan.PSCount && Fault.empty(); ++i) {
        const TPData& Relay = Plan.Plan[i];
        // Written as negated "within" tests so that a NaN, for which every comparison is false, is
        // refused as well. A TarV of -30 passes, a TolV of 0 does not.
        if (!(std::fabs(Relay.TarV) <= 30) || !(Relay.TolV >= 0.01 && Relay.TolV <= 30)) {
            Read.Fail(Relay.Name + "'s voltages are outside -30 to 30 V and 0.01 to 30 V");
        }
    }
    return Plan;
}

// Leaves State, Reason, the file names and the tally at their defaults; whoever writes the journal
// fills them in.
TRunJournal JournalOf(const TTestPlan& Plan, const TRunState& Run, int32_t RelayWord,
                      const TLocalTime& Now) {
    TRunJournal Journal;
    Journal.Started = Run.StartedAt;
    Journal.Written = Now;
    Journal.Plan = Plan;
    // Assigns just the TRunClocks part. A field added to TRunClocks is copied here and in
    // RestoreRunClocks by itself, but has to be added by hand to JournalText and ReadJournal.
    static_cast<TRunClocks&>(Journal) = Run;
    Journal.Halted = Run.Halted;
    Journal.RelayWord = RelayWord;
    return Journal;
}

// Halted and the relay word are not put back here: they lie outside TRunClocks, and the caller
// takes them from the journal.
void RestoreRunClocks(const TRunJournal& Journal, TRunState& Run) {
    Run.StartedAt = Journal.Started;
    static_cast<TRunClocks&>(Run) = Journal;
}

// The keys must stay those ReadJournal asks for. It looks up RunFiles and Tally with Find, so a
// journal without them can still be read. A changed meaning of a key calls for a new
// kJournalFormat.
std::string JournalText(const TRunJournal& Journal) {
    return TJson::Object()
        .Set("Format", kJournalFormat)
        .Set("State", Journal.State == jsInterrupted ? "interrupted" : "running")
        .Set("Reason", Journal.Reason)
        .Set("Started", LocalTimeText(Journal.Started))
        .Set("Written", LocalTimeText(Journal.Written))
        .Set("Plan", PlanJson(Journal.Plan))
        .Set("Run", TJson::Object()
                        .Set("CycleSecs", Journal.CycleSecs)
                        .Set("OverallSecs", Journal.OverallSecs)
                        .Set("OverallLeftSecs", Journal.OverallLeftSecs)
                        .Set("CyclesDone", Journal.CyclesDone)
                        .Set("LogCountdown", Journal.LogCountdown)
                        .Set("LogArmed", Journal.LogArmed)
                        .Set("LogPointSecs", Journal.LogPointSecs)
                        .Set("LogDueSecs", Journal.LogDueSecs)
                        .Set("LogRows", Journal.LogRows)
                        .Set("Halted", Journal.Halted))
        .Set("RelayWord", Journal.RelayWord)
        .Set("LogFile", Journal.LogFile)
        .Set("EventsFile", Journal.EventsFile)
        .Set("RunFiles", RunFilePathsJson(Journal.RunFiles))
        .Set("Tally", TallyJson(Journal.Tally, Journal.Plan.PSCount))
        .Text();
}

TJournalRead ReadJournal(const std::string& Text, int32_t Psmax) {
    TJournalRead Read;
    std::string Error;
    const std::optional<TJson> Json = TJson::Parse(Text, Error);
    if (!Json || Json->Kind() != TJson::jkObject) {
        // Text that does not parse reports the parser's error; valid JSON of another kind, such as
        // a list, is "not a journal".
        Read.Fault = Json ? "not a journal" : Error;
        return Read;
    }
    TJsonFields Top(*Json, "", Read.Fault);
    // Compared only if Format itself could be read, so that an earlier fault keeps its own
    // message. A 2 here gives "format 2, not 1".
    if (const int32_t Format = Top.Whole("Format");
        Read.Fault.empty() && Format != kJournalFormat) {
        Read.Fault = "format " + std::to_string(Format) + ", not " + std::to_string(kJournalFormat);
    }
    TRunJournal Journal;
    const std::string State = Top.Text("State");
    if (Read.Fault.empty() && State != "running" && State != "interrupted") {
        Top.Fail("State is neither running nor interrupted");
    }
    Journal.State = State == "interrupted" ? jsInterrupted : jsRunning;
    Journal.Reason = Top.Text("Reason");
    Journal.Started = Top.Time("Started");
    Journal.Written = Top.Time("Written");
    Journal.RelayWord = Top.Whole("RelayWord");
    Journal.LogFile = Top.Text("LogFile");
    Journal.EventsFile = Top.Text("EventsFile");
    const TJson* Plan = Top.Member("Plan", TJson::jkObject, "an object");
    const TJson* Run = Top.Member("Run", TJson::jkObject, "an object");
    // Plan and Run are dereferenced from here on, so any fault so far must end the reading.
    if (!Read.Fault.empty()) {
        return Read;
    }
    TJsonFields Clocks(*Run, "Run: ", Read.Fault);
    Journal.CycleSecs = Clocks.Number("CycleSecs");
    Journal.OverallSecs = Clocks.Number("OverallSecs");
    Journal.OverallLeftSecs = Clocks.Whole("OverallLeftSecs");
    Journal.CyclesDone = Clocks.Whole("CyclesDone");
    Journal.LogCountdown = Clocks.Whole("LogCountdown");
    Journal.LogArmed = Clocks.Bool("LogArmed");
    Journal.LogPointSecs = Clocks.Number("LogPointSecs");
    Journal.LogDueSecs = Clocks.Number("LogDueSecs");
    Journal.LogRows = Clocks.Whole("LogRows");
    Journal.Halted = Clocks.Bool("Halted");
    // A fault among the clocks above is still in Read.Fault, and makes ReadPlanJson return before
    // its checks.
    Journal.Plan = ReadPlanJson(*Plan, Psmax, Read.Fault);
    if (const TJson* RunFiles = Json->Find("RunFiles")) {
        Journal.RunFiles = ReadRunFilePaths(*RunFiles);
    }
    // ReadTally trusts PSCount as its loop bound, which holds only for a plan that passed.
    if (Read.Fault.empty()) {
        Journal.Tally = ReadTally(Json->Find("Tally"), Journal.Plan.PSCount, Read.Fault);
    }
    // The cycle's end is excluded, the run's end included: with a 60 s cycle, CycleSecs 59.9
    // passes and 60 is refused, while OverallSecs may equal CountdownTotalSecs. Negating the whole
    // test refuses NaN too.
    if (Read.Fault.empty() &&
        !(Journal.OverallSecs >= 0 && Journal.OverallSecs <= Journal.Plan.CountdownTotalSecs &&
          Journal.CycleSecs >= 0 && Journal.CycleSecs < Journal.Plan.RepeatCycleSecs)) {
        Clocks.Fail("the run's time lies outside the plan's");
    }
    if (Read.Fault.empty()) {
        Read.Journal = std::move(Journal);
    }
    return Read;
}

std::optional<TJournalRead> ReadJournalFile(const std::string& Path, int32_t Psmax) {
    std::error_code Error;
    // With an error code this does not throw; a path that cannot be examined counts as having no
    // journal.
    if (!std::filesystem::exists(Path, Error)) {
        return std::nullopt;
    }
    std::ifstream In(Path, std::ios::binary);
    const std::string Text{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    // A file that exists but does not open has the stream failed without reaching its end, and is
    // reported rather than taken for an empty journal.
    if (!In && !In.eof()) {
        return TJournalRead{std::nullopt, "it cannot be read"};
    }
    return ReadJournal(Text, Psmax);
}

std::string SetJournalAside(const std::string& Path, const std::string& Fault) {
    const std::string Aside = Path + ".bad";
    std::error_code Error;
    std::filesystem::rename(Path, Aside, Error);
    const std::string Name = std::filesystem::path(Path).filename().string();
    // After a failed rename the journal is still at Path, and the message says so with the
    // system's reason.
    if (Error) {
        return "Run journal " + Name + " cannot be gone on from (" + Fault +
               ") and could not be set aside: " + Error.message();
    }
    return "Run journal " + Name + " cannot be gone on from (" + Fault + "); kept as " +
           std::filesystem::path(Aside).filename().string() + ".";
}

std::string InterruptedRunText(const TRunJournal& Journal) {
    char Started[64];
    // Month 1 gives (1 + 11) % 12 = 0, "Jan", and 12 gives 11, "Dec"; a Month of 0, as in an unset
    // time, also stays within the table.
    std::snprintf(Started, sizeof Started, "%d %s %d %.2d:%.2d", Journal.Started.Day,
                  kMonths[(Journal.Started.Month + 11) % 12], Journal.Started.Year,
                  Journal.Started.Hour, Journal.Started.Minute);
    return "The run started " + std::string(Started) + " was interrupted at run time " +
           RunTimeText(Journal.OverallSecs) + " of " +
           SecsToStr(Journal.Plan.CountdownTotalSecs, sfFull) + ", after cycle " +
           Grouped(Journal.CyclesDone) + ".";
}

std::string InterruptedDetail(const TRunJournal& Journal, const TLocalTime& Now) {
    // A clock set back since the journal was written would give a negative gap, which is told as
    // 0.
    const int64_t Down = std::max<int64_t>(LocalSeconds(Now) - LocalSeconds(Journal.Written), 0);
    // Written at 03:14:00 and found at 05:44:00 the same day is 9000 s down. The gap is capped at
    // INT32_MAX before the cast, since SecsToStr is given 32 bits.
    std::string Detail =
        "Last known at " + LocalTimeText(Journal.Written) + ", run time " +
        RunTimeText(Journal.OverallSecs) + "; down for " +
        SecsToStr(static_cast<int32_t>(std::min<int64_t>(Down, INT32_MAX)), sfFull);
    // A run the journal still calls running has no reason to tell.
    if (Journal.State == jsInterrupted && !Journal.Reason.empty()) {
        Detail += "; " + Journal.Reason;
    }
    return Detail;
}

}  // namespace quillon
