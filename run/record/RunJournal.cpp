/*
 * Keeps a run's state as JSON text, so that a run cut off by a stop of the program can be gone on
 * with. JournalOf gathers the journal from the plan and the run, and JournalText writes it;
 * ReadJournalFile loads it together with its events file and hands both texts to ReadJournal,
 * which checks them against each other and the plan. RestoreRunClocks then puts the clocks back
 * into a run. A journal that is refused can be renamed by SetJournalAside, and the last functions
 * tell the operator what was interrupted.
 */
#include "run/record/RunJournal.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/DataFiles.h"
#include "run/record/RunJson.h"
#include "support/JsonText.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

// The journal's layout; a reader refuses others rather than guess. The first kept the run's
// events in the journal itself.
constexpr int kJournalFormat = 2;
constexpr int kFirstJournalFormat = 1;

// A journal is a few kilobytes; its events file holds at most the tally's events.
constexpr size_t kMostJournalBytes = 1 << 20;
constexpr size_t kMostEventsBytes = 16 << 20;

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Seconds since 1 Jan 1970 as if the local time were UTC: good for the gap between two local
// times of one clock.
int64_t LocalSeconds(const TLocalTime& Time) {
    using namespace std::chrono;
    const sys_days Day{year{Time.Year} / month{static_cast<unsigned>(Time.Month)} /
                       day{static_cast<unsigned>(Time.Day)}};
    return int64_t{Day.time_since_epoch().count()} * 86400 + Time.Hour * 3600 + Time.Minute * 60 +
           Time.Second;
}

// "37:12:05": whole seconds of run time, hours without bound.
std::string RunTimeText(double Secs) {
    return SecsToStr(static_cast<int32_t>(std::floor(Secs)), sfFull);
}

size_t Characters(const std::string& Utf8) {
    size_t Count = 0;
    for (const char Byte : Utf8) {
        // Bytes whose top two bits are 10 continue a UTF-8 character and are not counted: an e
        // with an acute accent is C3 A9, of which only C3 counts.
        Count += (static_cast<unsigned char>(Byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return Count;
}

// "16 Dec 2026 03:14".
std::string StartedText(const TLocalTime& Started) {
    char Text[64];
    // Month 1 gives 12 % 12 = 0, "Jan", and month 12 gives 23 % 12 = 11, "Dec". The modulus also
    // keeps a month of 0 inside the table.
    std::snprintf(Text, sizeof Text, "%d %s %d %.2d:%.2d", Started.Day,
                  kMonths[(Started.Month + 11) % 12], Started.Year, Started.Hour, Started.Minute);
    return Text;
}

// "8,927".
std::string Grouped(int64_t Number) {
    std::string Digits = std::to_string(Number < 0 ? -Number : Number);
    // Goes from right to left, so a comma put in does not move the places still to come. "1234567"
    // gets one at 4 and then at 1, giving "1,234,567"; "123" starts at 0 and stays as it is.
    for (int64_t At = static_cast<int64_t>(Digits.size()) - 3; At > 0; At -= 3) {
        Digits.insert(static_cast<size_t>(At), ",");
    }
    return (Number < 0 ? "-" : "") + Digits;
}

}  // namespace

// Only the first PSCount relays are written, and without their names: ReadPlanJson keeps the names
// a new TTestPlan has. It also refuses a list whose length differs from PSCount, so the two must
// be written from the same plan.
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

TJson StatsJson(const TReadingStats& Stats) {
    return TJson::Object()
        .Set("Count", Stats.Count)
        .Set("Min", Stats.Min)
        .Set("Max", Stats.Max)
        .Set("Mean", Stats.Mean)
        .Set("SquaredDeviations", Stats.SquaredDeviations);
}

// The tally's events are not written here; they are kept as lines of the events file, from which
// ReadJournal puts them back.
TJson TallyJson(const TTallyState& Tally, int32_t PSCount) {
    TJson Relays = TJson::Array();
    for (int32_t i = 0; i < PSCount; ++i) {
        Relays.Add(StatsJson(Tally.Stats[i])
                       .Set("Switches", Tally.Switches[i])
                       .Set("Interval", StatsJson(Tally.Interval[i])));
    }
    return TJson::Object()
        .Set("Relays", std::move(Relays))
        .Set("MissedSwitches", Tally.MissedSwitches)
        .Set("EventsLeftOut", Tally.EventsLeftOut);
}

// Statistics as StatsJson writes them, consistent with themselves.
TReadingStats ReadStats(TJsonFields& Read) {
    TReadingStats Stats;
    Stats.Count = Read.Count("Count");
    Stats.Min = Read.Number("Min");
    Stats.Max = Read.Number("Max");
    Stats.Mean = Read.Number("Mean");
    Stats.SquaredDeviations = Read.Number("SquaredDeviations");
    // The comparisons are negated so that a NaN, which fails each of them, is refused as well. The
    // order of Min, Mean and Max is asked for only when there are readings: with a Count of 0 they
    // have nothing to describe.
    if (!(Stats.SquaredDeviations >= 0) ||
        (Stats.Count > 0 && !(Stats.Min <= Stats.Mean && Stats.Mean <= Stats.Max))) {
        Read.Fail("statistics that contradict themselves");
    }
    return Stats;
}

// The events of a journal's events file, a line each; a last line without its line end was
// cut short by a power cut and is left out.
std::vector<TRunEvent> ReadEvents(const std::string& Text, std::string& Fault) {
    std::vector<TRunEvent> Events;
    size_t Line = 1;
    for (size_t Start = 0, End; (End = Text.find('\n', Start)) != std::string::npos;
         Start = End + 1, ++Line) {
        std::string Error;
        const std::optional<TJson> Json = TJson::Parse(Text.substr(Start, End - Start), Error);
        std::string EventFault;
        const TRunEvent Event = Json ? ReadEventJson(*Json, EventFault) : TRunEvent{};
        // An event must have a run time, and not one before the start. A single bad line refuses
        // the whole file, and the events read before it are dropped with it.
        if (!Json || !EventFault.empty() || !Event.RunSecs || *Event.RunSecs < 0) {
            Fault = "events file line " + std::to_string(Line) + ": " +
                    (!Json                 ? Error
                     : !EventFault.empty() ? EventFault
                                           : "not an event of a run");
            return {};
        }
        Events.push_back(Event);
    }
    return Events;
}

// The tally of a journal; none kept (a journal of an earlier version) is an empty one. Its
// first version kept the events in it.
TTallyState ReadTally(const TJson* Json, int32_t PSCount, std::string& Fault) {
    TTallyState Tally;
    if (Json == nullptr) {
        return Tally;
    }
    TJsonFields Read(*Json, "Tally: ", Fault);
    const TJson* Relays = Read.Member("Relays", TJson::jkArray, "a list");
    // Relays is followed below, so a fault from Member has to end the reading first.
    if (!Fault.empty()) {
        return Tally;
    }
    // The loop below indexes the list by relay up to PSCount, so the lengths must agree before it
    // starts.
    if (Relays->Items().size() != static_cast<size_t>(PSCount)) {
        Read.Fail(std::to_string(Relays->Items().size()) + " relays listed for PSCount " +
                  std::to_string(PSCount));
        return Tally;
    }
    for (int32_t i = 0; i < PSCount; ++i) {
        const TJson& Item = Relays->Items()[static_cast<size_t>(i)];
        const std::string Where = "Tally: relay " + std::to_string(i + 1) + ": ";
        TJsonFields Relay(Item, Where, Fault);
        Tally.Stats[i] = ReadStats(Relay);
        Tally.Switches[i] = Relay.Count("Switches");
        // Interval may be missing; the relay then keeps the interval statistics of a new
        // TTallyState, and no fault is set.
        if (const TJson* Interval = Item.Find("Interval")) {
            TJsonFields Since(*Interval, Where + "Interval: ", Fault);
            Tally.Interval[i] = ReadStats(Since);
        }
    }
    // MissedSwitches decides for both counts: without it, EventsLeftOut is not looked for either,
    // and both keep their starting values.
    if (Json->Find("MissedSwitches") != nullptr) {
        Tally.MissedSwitches = Read.Count("MissedSwitches");
        Tally.EventsLeftOut = Read.Count("EventsLeftOut");
    }
    // TallyJson writes no such member, so this serves first-format journals. For the present
    // format ReadJournal replaces what is gathered here with the lines of the events file. A value
    // that is not a list counts as no events.
    if (const TJson* Events = Json->Find("Events"); Events != nullptr && Fault.empty()) {
        for (const TJson& Item :
             Events->Kind() == TJson::jkArray ? Events->Items() : std::vector<TJson>{}) {
            std::string EventFault;
            Tally.Events.push_back(ReadEventJson(Item, EventFault));
            if (!EventFault.empty()) {
                Read.Fail(EventFault);
                return Tally;
            }
        }
    }
    return Tally;
}

// ReadJournal knows these words and refuses others, so a new cause needs its word in both places.
const char* EndCauseName(TEndCause Cause) {
    return Cause == ecTimeUp ? "time" : Cause == ecAtHalt ? "halt" : "operator";
}

// As with the causes, each word must be one that ReadJournal takes. A state not named here would
// be written as "running".
const char* StateName(TJournalState State) {
    return State == jsInterrupted ? "interrupted"
           : State == jsEnding    ? "ending"
           : State == jsEnded     ? "ended"
                                  : "running";
}

// What the plan allows of the run's clocks and its tally; Fault says what does not fit.
void CheckAgainstPlan(const TRunJournal& Journal, TJsonFields& Clocks, TJsonFields& Top) {
    const TTestPlan& Plan = Journal.Plan;
    // One more than the whole cycles that fit into the run: 3600 s with a cycle of 900 s gives
    // 3600 / 900 + 1 = 5. ReadJournal calls this only after the plan has been read without a
    // fault, since the limits come from it.
    const int64_t MostCycles = Plan.CountdownTotalSecs / Plan.RepeatCycleSecs + 1;
    // Negated so that a NaN clock is refused. OverallSecs may reach the overall time, but
    // CycleSecs must stay below the cycle, where the next one begins.
    if (!(Journal.OverallSecs >= 0 && Journal.OverallSecs <= Plan.CountdownTotalSecs &&
          Journal.CycleSecs >= 0 && Journal.CycleSecs < Plan.RepeatCycleSecs)) {
        Clocks.Fail("the run's time lies outside the plan's");
    } else if (Journal.CyclesDone < 0 || Journal.CyclesDone > MostCycles) {
        Clocks.Fail("CyclesDone " + std::to_string(Journal.CyclesDone) + " is not within 0 to " +
                    std::to_string(MostCycles));
    } else if (Journal.OverallLeftSecs < 0 || Journal.OverallLeftSecs > Plan.CountdownTotalSecs) {
        Clocks.Fail("OverallLeftSecs is not within the overall time");
    } else if (Journal.LogCountdown < 1 || Journal.LogCountdown > Plan.LogDivisor) {
        Clocks.Fail("LogCountdown " + std::to_string(Journal.LogCountdown) +
                    " is not within 1 to the log interval " + std::to_string(Plan.LogDivisor));
    } else if (!(Journal.LogPointSecs >= 0 && Journal.LogPointSecs <= Plan.RepeatCycleSecs &&
                 Journal.LogDueSecs >= -Plan.RepeatCycleSecs &&
                 Journal.LogDueSecs <= Plan.RepeatCycleSecs)) {
        // LogDueSecs may lie up to a cycle below zero, while LogPointSecs may not be negative:
        // with a cycle of 900 s the ranges are -900 to 900 and 0 to 900.
        Clocks.Fail("the log point lies outside the cycle");
    } else if (Journal.LogRows < 0 || Journal.LogRows > MostCycles) {
        Clocks.Fail("LogRows " + std::to_string(Journal.LogRows) + " is not within 0 to " +
                    std::to_string(MostCycles));
    } else if (Journal.RelayWord < 0 || Journal.RelayWord > 0xFFFF) {
        // RelayWord stands beside the Run object and not in it, so the fault goes to Top, which
        // has no "Run: " before its messages.
        Top.Fail("RelayWord is not a relay word");
    }
}

}  // namespace

// Reads in stages, since each relies on the one before: PSCount must be within Psmax before it
// indexes the plan's relays, and the list must be as long before its items are taken. On a fault
// the plan comes back partly filled, so callers must look at Fault before using it. Fault must
// also be empty on entry, or the reading stops after the first stage.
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
    // PlanJson does not keep the view's fields, so they are filled in here, before PlanState
    // judges the plan.
    Plan.ViewSpanSecs = Plan.TargetSpanSecs();
    if (Plan.LogDivisor < 1 || Plan.LogDivisor > 100) {
        Read.Fail("LogDivisor " + std::to_string(Plan.LogDivisor) + " is not within 1 to 100");
    } else if (Plan.CountdownTotalSecs < Plan.RepeatCycleSecs) {
        Read.Fail("the overall time is shorter than the cycle");
    } else if (Characters(Plan.CustomerStr) > kMaxTextLength ||
               Characters(Plan.RefNumStr) > kMaxTextLength) {
        // The limit counts characters and not bytes, so a text of kMaxTextLength two-byte letters
        // still passes.
        Read.Fail("a customer or reference text longer than " + std::to_string(kMaxTextLength) +
                  " characters");
    } else if (Plan.PlanState() != psValid) {
        Read.Fail("the relays' times do not pass the plan check");
    }
    for (int32_t i = 0; i < Plan.PSCount && Fault.empty(); ++i) {
        const TPData& Relay = Plan.Plan[i];
        // Negated so that a NaN is refused too. The target is judged by its size, so -5 V passes,
        // while a tolerance must be at least 0.01 V and so cannot be 0.
        if (!(std::fabs(Relay.TarV) <= 30) || !(Relay.TolV >= 0.01 && Relay.TolV <= 30)) {
            Read.Fail(Relay.Name + "'s voltages are outside -30 to 30 V and 0.01 to 30 V");
        }
    }
    return Plan;
}

// Takes what the run itself knows. Reason, LogFile, EventsFile, RunFiles and Tally are not set
// here; the caller has to fill them in before JournalText if they are to be kept.
TRunJournal JournalOf(const TTestPlan& Plan, const TRunState& Run, int32_t RelayWord,
                      const TLocalTime& Now) {
    TRunJournal Journal;
    // EndTold is asked first, so a run whose end has been told is jsEnded whatever action is still
    // pending. jsInterrupted never comes from here.
    Journal.State = Run.EndTold ? jsEnded : Run.PendingAction == paEnd ? jsEnding : jsRunning;
    Journal.Started = Run.StartedAt;
    Journal.Written = Now;
    Journal.Plan = Plan;
    // Copies the whole TRunClocks part at once. A field added to TRunClocks comes along by itself
    // here and in RestoreRunClocks, but reaches the file only if JournalText writes it and
    // ReadJournal reads it.
    static_cast<TRunClocks&>(Journal) = Run;
    Journal.Halted = Run.Halted;
    Journal.HaltReport = Run.HaltReport;
    Journal.EndCause = Run.EndCause;
    Journal.RelayWord = RelayWord;
    return Journal;
}

// The reverse of JournalOf for the start time and the clocks only. The journal's plan, relay word
// and tally are left for the caller to put to use.
void RestoreRunClocks(const TRunJournal& Journal, TRunState& Run) {
    Run.StartedAt = Journal.Started;
    static_cast<TRunClocks&>(Run) = Journal;
}

// The member names and their nesting are a contract with ReadJournal, which asks for them by the
// same names. RunFiles and Tally are looked up there with Find, so a journal without them can
// still be read.
std::string JournalText(const TRunJournal& Journal) {
    return TJson::Object()
        .Set("Format", kJournalFormat)
        .Set("State", StateName(Journal.State))
        .Set("Reason", Journal.Reason)
        .Set("Started", JsonTimeText(Journal.Started))
        .Set("Written", JsonTimeText(Journal.Written))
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
                        .Set("Halted", Journal.Halted)
                        .Set("HaltReport", Journal.HaltReport)
                        .Set("EndCause", EndCauseName(Journal.EndCause)))
        .Set("RelayWord", Journal.RelayWord)
        .Set("LogFile", Journal.LogFile)
        .Set("EventsFile", Journal.EventsFile)
        .Set("RunFiles", RunFileNamesJson(Journal.RunFiles))
        .Set("Tally", TallyJson(Journal.Tally, Journal.Plan.PSCount))
        .Text();
}

// The events file lies beside its journal and takes its name without the extension: "run.json"
// gives "run-events.jsonl". ReadJournalFile and SetJournalAside both find it through this
// function.
std::string JournalEventsPath(const std::string& JournalPath) {
    std::filesystem::path Path(JournalPath);
    return Path.replace_filename(Path.stem().string() + "-events.jsonl").string();
}

// An event has to stay on one line, because ReadEvents splits the file at '\n' and parses each
// piece by itself.
std::string JournalEventLine(const TRunEvent& Event) {
    return EventJson(Event).Line();
}

// Top, Clocks and the reading functions share one Fault by reference, and the later steps run only
// while it is empty. The journal is handed over at the very end, so the caller gets either a
// complete, checked journal or a fault, and never a half-read one.
TJournalRead ReadJournal(const std::string& Text, const std::string& Events, int32_t Psmax) {
    TJournalRead Read;
    std::string Error;
    const std::optional<TJson> Json = TJson::Parse(Text, Error);
    if (!Json || Json->Kind() != TJson::jkObject) {
        // A text such as "[]" parses without an error, so it needs words of its own.
        Read.Fault = Json ? "not a journal" : Error;
        return Read;
    }
    TJsonFields Top(*Json, "", Read.Fault);
    const int32_t Format = Top.Whole("Format");
    if (Read.Fault.empty() && Format != kJournalFormat && Format != kFirstJournalFormat) {
        // This overwrites Fault, so the condition first makes sure that it is empty; a fault in
        // reading Format itself is kept.
        Read.Fault = "format " + std::to_string(Format) + ", not " + std::to_string(kJournalFormat);
    }
    TRunJournal Journal;
    const std::string State = Top.Text("State");
    if (Read.Fault.empty() && State != "running" && State != "interrupted" && State != "ending" &&
        State != "ended") {
        Top.Fail("State is none of running, interrupted, ending and ended");
    }
    // An unknown word falls through to jsRunning, but the check above has then set a fault, and
    // the journal is not handed over.
    Journal.State = State == "interrupted" ? jsInterrupted
                    : State == "ending"    ? jsEnding
                    : State == "ended"     ? jsEnded
                                           : jsRunning;
    Journal.Reason = Top.Text("Reason");
    Journal.Started = Top.Time("Started");
    Journal.Written = Top.Time("Written");
    Journal.RelayWord = Top.Whole("RelayWord");
    Journal.LogFile = Top.Text("LogFile");
    Journal.EventsFile = Top.Text("EventsFile");
    const TJson* Plan = Top.Member("Plan", TJson::jkObject, "an object");
    const TJson* Run = Top.Member("Run", TJson::jkObject, "an object");
    // Plan and Run are followed from here on, so a fault in finding them has to end the reading
    // now.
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
    // A first-format journal is not asked for HaltReport and EndCause; they keep the values of a
    // new TRunJournal.
    if (Format != kFirstJournalFormat) {
        Journal.HaltReport = Clocks.Text("HaltReport");
        const std::string Cause = Clocks.Text("EndCause");
        if (Read.Fault.empty() && Cause != "operator" && Cause != "time" && Cause != "halt") {
            Clocks.Fail("EndCause is none of operator, time and halt");
        }
        Journal.EndCause = Cause == "time" ? ecTimeUp : Cause == "halt" ? ecAtHalt : ecOperator;
    }
    for (const std::string* Name : {&Journal.LogFile, &Journal.EventsFile}) {
        // The names may carry a folder, so only the last part is judged: "a/b.csv" is tested as
        // "b.csv" and passes, while "a/.." is refused. An empty name is allowed.
        if (Read.Fault.empty() && !Name->empty() &&
            !PlainFileName(std::filesystem::path(*Name).filename().string())) {
            Top.Fail("\"" + *Name + "\" is not a file's name");
        }
    }
    Journal.Plan = ReadPlanJson(*Plan, Psmax, Read.Fault);
    if (const TJson* RunFiles = Json->Find("RunFiles"); RunFiles != nullptr && Read.Fault.empty()) {
        Journal.RunFiles = ReadRunFileNames(*RunFiles, Read.Fault);
    }
    if (Read.Fault.empty()) {
        // Comes after the plan because PSCount says how many relays the tally must list.
        Journal.Tally = ReadTally(Json->Find("Tally"), Journal.Plan.PSCount, Read.Fault);
    }
    if (Read.Fault.empty() && Format != kFirstJournalFormat) {
        // Takes the place of whatever events ReadTally found. For the first format this step is
        // skipped, and the Events text is not looked at.
        Journal.Tally.Events = ReadEvents(Events, Read.Fault);
    }
    if (Read.Fault.empty()) {
        // Comes last, as it weighs the clocks and the relay word against limits taken from the
        // finished plan.
        CheckAgainstPlan(Journal, Clocks, Top);
    }
    if (Read.Fault.empty()) {
        Read.Journal = std::move(Journal);
    }
    return Read;
}

std::optional<TJournalRead> ReadJournalFile(const std::string& Path, int32_t Psmax) {
    std::error_code Error;
    // symlink_status does not follow a link, so one whose target is gone counts as a journal that
    // cannot be read, not as none. Returning nothing is kept for a path where nothing lies.
    if (!std::filesystem::exists(std::filesystem::symlink_status(Path, Error))) {
        return std::nullopt;
    }
    const TUserFileRead Text = ReadUserFile(Path, kMostJournalBytes);
    if (!Text.Error.empty()) {
        return TJournalRead{std::nullopt, "it cannot be read: " + Text.Error};
    }
    const std::string EventsPath = JournalEventsPath(Path);
    // A missing events file reads as an empty text, which gives a tally without events and no
    // fault. One that is there but cannot be read refuses the journal.
    const TUserFileRead Events = std::filesystem::exists(EventsPath, Error)
                                     ? ReadUserFile(EventsPath, kMostEventsBytes)
                                     : TUserFileRead{};
    if (!Events.Error.empty()) {
        return TJournalRead{std::nullopt, "its events file cannot be read: " + Events.Error};
    }
    return ReadJournal(Text.Contents, Events.Contents, Psmax);
}

std::string SetJournalAside(const std::string& Path, const std::string& Fault) {
    const std::string Aside = Path + ".bad";
    // What is left of the file may still tell when the run started.
    const std::string Kept = ReadUserFile(Path, kMostJournalBytes).Contents;
    std::string Run;
    // Searched for as plain text, since the journal may not parse. The match needs exactly one
    // space after the colon. The 19 characters taken are the date and time without an offset, as
    // in "2026-12-16T03:14:05".
    const std::string Key = "\"Started\": \"";
    if (const size_t At = Kept.find(Key); At != std::string::npos) {
        if (const std::optional<TLocalTime> Started =
                ReadLocalTimeText(Kept.substr(At + Key.size(), 19))) {
            Run = " of the run started " + StartedText(*Started);
        }
    }
    std::error_code Error;
    std::filesystem::rename(Path, Aside, Error);
    std::error_code Ignored;
    // The events file has to go along, or a later journal at Path would be read with this one's
    // events. It may not exist, so an error is passed over, and the message below tells only of
    // the journal's own rename.
    std::filesystem::rename(JournalEventsPath(Path), JournalEventsPath(Path) + ".bad", Ignored);
    const std::string Name = std::filesystem::path(Path).filename().string();
    if (Error) {
        return "Run journal " + Name + Run + " cannot be gone on from (" + Fault +
               ") and could not be set aside: " + Error.message();
    }
    return "Run journal " + Name + Run + " cannot be gone on from (" + Fault + "); kept as " +
           std::filesystem::path(Aside).filename().string() + ".";
}

std::string InterruptedRunText(const TRunJournal& Journal) {
    const std::string Where = " at run time " + RunTimeText(Journal.OverallSecs) + " of " +
                              SecsToStr(Journal.Plan.CountdownTotalSecs, sfFull) +
                              ", after cycle " + Grouped(Journal.CyclesDone);
    if (Journal.State == jsEnding) {
        return "The run started " + StartedText(Journal.Started) + " was being ended" + Where +
               ", its relays still being opened, when the program stopped.";
    }
    if (Journal.State == jsEnded) {
        return "The run started " + StartedText(Journal.Started) + " ended" + Where +
               "; its report was still to be made when the program stopped.";
    }
    // jsRunning and jsInterrupted share these words: a journal still marked as running when it is
    // read back was cut off without a last word.
    return "The run started " + StartedText(Journal.Started) + " was interrupted" + Where + ".";
}

std::string InterruptedDetail(const TRunJournal& Journal, const TLocalTime& Now) {
    // A clock set back since the last write would give a negative gap, which is raised to 0. From
    // 03:14:05 to 03:15:00 of the same day it is 55 seconds. The upper end is cut to INT32_MAX
    // below, before the cast to the 32 bits handed to SecsToStr.
    const int64_t Down = std::max<int64_t>(LocalSeconds(Now) - LocalSeconds(Journal.Written), 0);
    std::string Detail =
        "Last known at " + LocalTimeText(Journal.Written) + ", run time " +
        RunTimeText(Journal.OverallSecs) + "; down for " +
        SecsToStr(static_cast<int32_t>(std::min<int64_t>(Down, INT32_MAX)), sfFull);
    // A reason is told only for a journal marked as interrupted; in another state it is left out
    // even if one is kept.
    if (Journal.State == jsInterrupted && !Journal.Reason.empty()) {
        Detail += "; " + Journal.Reason;
    }
    return Detail;
}

}  // namespace quillon
