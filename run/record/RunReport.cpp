/*
 * Builds the JSON report of a run, reads such reports back and checks the files they list against
 * their sizes and SHA-256 digests. ReportJson writes version 2; ReadReportJson takes that and
 * version 1, bringing a version 2 plan into the journal's form so that ReadPlanJson reads and
 * checks both. The readers share one Fault text, and what they return is to be used only while it
 * is empty. CheckReport goes its own way: it looks just at the format, version and file list, then
 * compares each listed file in the report's own folder.
 */
#include "run/record/RunReport.h"

#include <cmath>
#include <filesystem>

#include "model/PlanFileJson.h"
#include "platform/DataFiles.h"
#include "run/record/RunFileNames.h"
#include "run/record/RunJournal.h"
#include "run/record/RunJson.h"
#include "run/record/RunVerdict.h"
#include "support/Sha256.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

// Compared exactly when a report is read or checked, so changing this text would make existing
// reports unreadable.
constexpr const char* kReportFormat = "Quillon 6 run report";
constexpr int kReportVersion = 2;
// The first version's reports are still read: their times without an offset, their plan by
// the settings' names, their end in words.
constexpr int kFirstReportVersion = 1;
// ReadReportJson searches this list for the stored ending, so an ending left out of it could be
// written to a report but not recognised on the way back.
constexpr TRunEnding kEndings[] = {rnByTime, rnByOperator, rnByOperatorWhileHalted, rnAtHalt,
                                   rnDiscarded};
// 2^53: a JSON number (a double) holds every whole number up to it exactly.
constexpr double kMostWholeBytes = 9007199254740992.0;

// Null for a relay without readings: there is no extreme or mean to tell.
TJson Volts(const TReadingStats& Stats, double Value) {
    return Stats.Count > 0 ? TJson(Value) : TJson();
}

// The readings since the run's last statistics row, which no row holds: the report's plot
// draws them after the rows, the PDF being drawn from this JSON too.
TJson AfterLastRowJson(const TReadingStats& Interval) {
    return TJson::Object()
        .Set("Readings", Interval.Count)
        .Set("Min", Volts(Interval, Interval.Min))
        .Set("Max", Volts(Interval, Interval.Max))
        .Set("Mean", Volts(Interval, Interval.Mean));
}

// One relay's entry in the report. Stats covers the whole run and Interval only the readings after
// the last statistics row, so either can be empty while the other is not; Volts is therefore given
// the statistics its value came from.
TJson RelayJson(const TPData& Relay, const TReadingStats& Stats, const TReadingStats& Interval,
                int64_t Switches) {
    return TJson::Object()
        .Set("Name", Relay.Name)
        .Set("TarV", Relay.TarV)
        .Set("TolV", Relay.TolV)
        .Set("Readings", Stats.Count)
        .Set("Min", Volts(Stats, Stats.Min))
        .Set("Max", Volts(Stats, Stats.Max))
        .Set("Mean", Volts(Stats, Stats.Mean))
        .Set("StdDev", Volts(Stats, Stats.StdDev()))
        .Set("LowMargin", Volts(Stats, LowMargin(Relay, Stats)))
        .Set("HighMargin", Volts(Stats, HighMargin(Relay, Stats)))
        .Set("Switches", Switches)
        .Set("AfterLastRow", AfterLastRowJson(Interval));
}

// A time without its offset (one the journal of an older program kept) takes the report's end's:
// the run's clock was the same.
TLocalTime WithOffset(TLocalTime Time, const TLocalTime& Ended) {
    // Only a missing offset is filled in; a time that has its own keeps it, even where it differs
    // from the end's, as across a clock change.
    if (!Time.UtcOffsetMinutes) {
        Time.UtcOffsetMinutes = Ended.UtcOffsetMinutes;
    }
    return Time;
}

// A plan file's plan as the journal keeps it, for the journal's reading and checks of it.
TJson JournalFormOfPlan(const TJson& PlanFile, std::string& Fault) {
    TJsonFields Read(PlanFile, "Plan: ", Fault);
    const auto Secs = [&Read](const char* Key) {
        int32_t H = 0;
        int32_t M = 0;
        int32_t S = 0;
        const std::string Text = Read.Text(Key);
        // The hour limit keeps the sum below within int32_t: 596522:59:59 is 2,147,482,799
        // seconds, under the largest value 2,147,483,647, while 596523:59:59 would be
        // 2,147,486,399 and overflow.
        if (ParseHMS(Text, H, M, S) != vdAccepted || H > 596522) {
            Read.Fail(std::string(Key) + " is not a time as h:mm:ss");
            return 0;
        }
        return H * 3600 + M * 60 + S;
    };
    TJson Plan = TJson::Object()
                     .Set("RepeatCycleSecs", Secs("Cycle"))
                     .Set("CountdownTotalSecs", Secs("Overall"))
                     .Set("LogDivisor", Read.Whole("LogEvery"))
                     .Set("CustomerStr", Read.Text("Customer"))
                     .Set("RefNumStr", Read.Text("Reference"));
    const TJson* Relays = Read.Member("Relays", TJson::jkArray, "a list");
    if (Relays == nullptr) {
        return Plan;
    }
    TJson Kept = TJson::Array();
    for (const TJson& Relay : Relays->Items()) {
        TJson One = TJson::Object();
        for (const char* Key : {"On", "Off", "TarV", "TolV"}) {
            // Values are copied as they are and a missing key stays missing, which leaves judging
            // them to ReadPlanJson.
            if (const TJson* Value = Relay.Find(Key)) {
                One.Set(Key, *Value);
            }
        }
        Kept.Add(std::move(One));
    }
    // The count is derived from the length of the list, so the two agree in what ReadPlanJson is
    // given.
    Plan.Set("PSCount", static_cast<int32_t>(Relays->Items().size()));
    Plan.Set("Relays", std::move(Kept));
    return Plan;
}

// A SHA-256 is 256 bits, thus 64 hex digits. Capitals are refused, as the digest is later compared
// as text.
bool Sha256Text(const std::string& Text) {
    return Text.size() == 64 && Text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Returns the line to show for one file. Unchanged is cleared when the file cannot be vouched for
// and is never set to true here, so the caller starts it at true and can pass the same flag for a
// whole list.
std::string CheckFile(const std::filesystem::path& Folder, const TJson& File, bool& Unchanged) {
    const TJson* Name = File.Find("Name");
    const TJson* Bytes = File.Find("Bytes");
    const TJson* Sha256 = File.Find("SHA-256");
    // The order matters: each member is tested for presence and kind before its value is read. The
    // name must pass PlainFileName before it is joined to the folder, and the size is bounded
    // before the cast to uint64_t, which is undefined for negative or too large doubles.
    if (Name == nullptr || Name->Kind() != TJson::jkString || !PlainFileName(Name->AsString()) ||
        Bytes == nullptr || Bytes->Kind() != TJson::jkNumber ||
        !(Bytes->AsNumber() >= 0 && Bytes->AsNumber() <= kMostWholeBytes) ||
        Bytes->AsNumber() != std::floor(Bytes->AsNumber()) || Sha256 == nullptr ||
        Sha256->Kind() != TJson::jkString || !Sha256Text(Sha256->AsString())) {
        Unchanged = false;
        return "A file entry without a plain name, a size and a SHA-256: not checked";
    }
    const std::string& Text = Name->AsString();
    const std::filesystem::path Path = Folder / Text;
    const auto Reported = static_cast<uint64_t>(Bytes->AsNumber());
    // The name itself, never what a link in the folder leads to: only the files the run
    // wrote are vouched for.
    std::error_code Error;
    const std::filesystem::file_type Type = std::filesystem::symlink_status(Path, Error).type();
    // With the error_code overload a failed status call does not throw but gives the type none,
    // which is why Error is not tested here and none gets its own message below.
    if (Type != std::filesystem::file_type::regular) {
        Unchanged = false;
        switch (Type) {
            case std::filesystem::file_type::not_found:
                return Text + ": MISSING";
            case std::filesystem::file_type::symlink:
                return Text + ": a symbolic link, not followed";
            case std::filesystem::file_type::none:
                return Text + ": cannot be read";
            default:
                return Text + ": not a regular file, not read";
        }
    }
    const uint64_t Size = std::filesystem::file_size(Path, Error);
    if (Error || Size < Reported) {
        Unchanged = false;
        return Text + ": CHANGED (" + std::to_string(Size) + " bytes, the report says " +
               std::to_string(Reported) + ")";
    }
    // Only the reported length is compared, because a file may have grown since the report. If
    // 1000 bytes were reported and the file now has 1200, a matching digest counts as unchanged,
    // with 200 bytes of later rows after it. A shorter file was already turned away above.
    const std::optional<TFileDigest> Digest = FileDigest(Path.string(), Reported);
    if (!Digest) {
        Unchanged = false;
        return Text + ": cannot be read";
    }
    if (Digest->Sha256 != Sha256->AsString()) {
        Unchanged = false;
        return Text + ": CHANGED";
    }
    if (Size > Reported) {
        return Text + ": unchanged, " + std::to_string(Size - Reported) +
               " bytes of later rows after it";
    }
    return Text + ": unchanged";
}

}  // namespace

// The word stored as HowEnded in version 2 reports. ReadReportJson matches it exactly, so a word
// already in use must stay as it is and differ from the others.
const char* RunEndingWord(TRunEnding Ending) {
    switch (Ending) {
        case rnByTime:
            return "time";
        case rnByOperator:
            return "operator";
        case rnByOperatorWhileHalted:
            return "operator-halted";
        case rnAtHalt:
            return "halt";
        case rnDiscarded:
            return "discarded";
    }
    return "";
}

// Besides being shown as HowEndedText, these sentences are what version 1 stored as HowEnded.
// Rewording one means that ending is no longer recognised in version 1 reports, and there no fault
// is raised for it.
const char* RunEndingText(TRunEnding Ending) {
    switch (Ending) {
        case rnByTime:
            return "Ended by its overall time";
        case rnByOperator:
            return "Ended by the operator";
        case rnByOperatorWhileHalted:
            return "Ended by the operator while halted";
        case rnAtHalt:
            return "Ended by the program at its halt";
        case rnDiscarded:
            return "Discarded after an interruption";
    }
    return "";
}

// How far the lowest reading stayed above the lower limit. With TarV 5.0, TolV 0.2 and a minimum
// of 4.9 the limit is 4.8 and the margin 0.1; a negative margin means a reading fell below the
// limit. Meaningful only when Stats has readings, which RelayJson ensures through Volts.
double LowMargin(const TPData& Relay, const TReadingStats& Stats) {
    return Stats.Min - (Relay.TarV - Relay.TolV);
}

double HighMargin(const TPData& Relay, const TReadingStats& Stats) {
    return (Relay.TarV + Relay.TolV) - Stats.Max;
}

// Both steps write to the same Fault, so a time that JournalFormOfPlan could not parse, passed on
// as 0 seconds, still shows as a fault to the caller.
TTestPlan ReadPlanFilePlan(const TJson& PlanFile, std::string& Fault) {
    return ReadPlanJson(JournalFormOfPlan(PlanFile, Fault), kRelayCount, Fault);
}

TJson ReportJson(const TRunReport& Report) {
    TJson Relays = TJson::Array();
    // The plan and the tally are parallel: index i means the same relay in the plan, Stats,
    // Interval and Switches. ReadReportJson relies on the entries keeping this order.
    for (int32_t i = 0; i < Report.Plan.PSCount; ++i) {
        Relays.Add(RelayJson(Report.Plan.Plan[i], Report.Tally.Stats[i], Report.Tally.Interval[i],
                             Report.Tally.Switches[i]));
    }
    TJson Events = TJson::Array();
    for (const TRunEvent& Event : Report.Tally.Events) {
        // Works on a copy, since the report is const and its tally keeps the times as they were
        // recorded.
        TRunEvent Told = Event;
        Told.Time = WithOffset(Event.Time, Report.Ended);
        Events.Add(EventJson(Told));
    }
    TJson Files = TJson::Array();
    for (const TReportedFile& File : Report.Files) {
        Files.Add(TJson::Object()
                      .Set("Kind", File.Kind)
                      .Set("Name", File.Name)
                      .Set("Bytes", static_cast<double>(File.Bytes))
                      .Set("SHA-256", File.Sha256));
    }
    // Rounded down once and used for both RunTime and RunSecs, so the text and the number cannot
    // disagree: 3725.9 s is reported as 3725 in both. A report read back has thus lost the
    // fraction.
    const auto RunSecs = static_cast<int32_t>(std::floor(Report.RunSecs));
    const TRunVerdict Verdict = RunVerdict(Report);
    // Several members are derived from others: the verdict and its reason, RunTime, HowEndedText
    // and PlanCarriedOut. ReadReportJson does not read these back, so a change to how they are
    // worked out does not affect reading older reports.
    return TJson::Object()
        .Set("Format", kReportFormat)
        .Set("Version", kReportVersion)
        .Set("Verdict", VerdictWord(Verdict.Kind))
        .Set("VerdictReason", Verdict.Reason)
        .Set("Program", Report.Program)
        .Set("Simulated", Report.Simulated)
        .Set("Devices", Report.Devices)
        .Set("Lab", Report.Lab)
        .Set("Unit", Report.Unit)
        .Set("Logo", Report.Logo)
        .Set("Customer", Report.Plan.CustomerStr)
        .Set("Reference", Report.Plan.RefNumStr)
        .Set("Plan", PlanFileJson(Report.Plan))
        .Set("Started", JsonTimeText(WithOffset(Report.Started, Report.Ended)))
        .Set("Ended", JsonTimeText(Report.Ended))
        .Set("RunTime", SecsToStr(RunSecs, sfFull))
        .Set("RunSecs", RunSecs)
        .Set("Cycles", Report.CyclesDone)
        .Set("HowEnded", RunEndingWord(Report.Ending))
        .Set("HowEndedText", RunEndingText(Report.Ending))
        .Set("PlanCarriedOut", Report.Tally.MissedSwitches == 0)
        .Set("MissedSwitches", Report.Tally.MissedSwitches)
        .Set("Relays", std::move(Relays))
        .Set("Events", std::move(Events))
        .Set("EventsLeftOut", Report.Tally.EventsLeftOut)
        .Set("Files", std::move(Files));
}

// Fault must be empty on entry, or the first test of it ends the reading early. On a fault the
// report comes back partly filled.
TRunReport ReadReportJson(const TJson& Json, std::string& Fault) {
    TRunReport Report;
    TJsonFields Top(Json, "", Fault);
    const std::string Format = Top.Text("Format");
    const int32_t Version = Top.Whole("Version");
    if (Format != kReportFormat || (Version != kReportVersion && Version != kFirstReportVersion)) {
        Top.Fail(std::string("not a ") + kReportFormat + " of version " +
                 std::to_string(kFirstReportVersion) + " or " + std::to_string(kReportVersion));
    }
    const bool First = Version == kFirstReportVersion;
    Report.Program = Top.Text("Program");
    Report.Devices = Top.Text("Devices");
    // Version 1 is not asked for these members, which keep the values a new TRunReport has.
    if (!First) {
        Report.Simulated = Top.Bool("Simulated");
        Report.Lab = Top.Text("Lab");
        Report.Unit = Top.Text("Unit");
        Report.Logo = Top.Text("Logo");
    }
    Report.Started = Top.Time("Started");
    Report.Ended = Top.Time("Ended");
    Report.RunSecs = Top.Number("RunSecs");
    // Told as h:mm:ss of whole seconds, as every run time is.
    if (!(Report.RunSecs >= 0 && Report.RunSecs <= INT32_MAX)) {
        Top.Fail("RunSecs is not a run time from 0 to " + std::to_string(INT32_MAX) + " seconds");
    }
    Report.CyclesDone = Top.Whole("Cycles");
    const std::string HowEnded = Top.Text("HowEnded");
    const TJson* Plan = Top.Member("Plan", TJson::jkObject, "an object");
    const TJson* Relays = Top.Member("Relays", TJson::jkArray, "a list");
    const TJson* Events = Top.Member("Events", TJson::jkArray, "a list");
    const TJson* Files = Top.Member("Files", TJson::jkArray, "a list");
    // Guards the pointers above: Member returns null only after calling Fail, so an empty Fault
    // means Plan, Relays, Events and Files can all be dereferenced.
    if (!Fault.empty()) {
        return Report;
    }
    // Reports of the first program's version have neither count.
    if (Json.Find("MissedSwitches") != nullptr) {
        Report.Tally.MissedSwitches = Top.Count("MissedSwitches");
        Report.Tally.EventsLeftOut = Top.Count("EventsLeftOut");
    }
    bool Known = false;
    for (const TRunEnding Ending : kEndings) {
        // The version decides what is compared: "Ended by the operator" in version 1 is "operator"
        // in version 2.
        if (HowEnded == (First ? RunEndingText(Ending) : RunEndingWord(Ending))) {
            Report.Ending = Ending;
            Known = true;
        }
    }
    // An unknown ending is a fault in version 2 only; in version 1 Ending keeps its initial value
    // and reading goes on.
    if (!First && !Known) {
        Top.Fail("HowEnded \"" + HowEnded + "\" is no way a run ends");
        return Report;
    }
    // A version 1 plan is already laid out as ReadPlanJson expects and skips the conversion.
    Report.Plan = ReadPlanJson(First ? *Plan : JournalFormOfPlan(*Plan, Fault), kRelayCount, Fault);
    // The sizes must match before the loop below, which indexes the list by the plan's relay
    // number. When the plan itself was at fault, Fail keeps that earlier message and this one is
    // dropped.
    if (!Fault.empty() || Relays->Items().size() != static_cast<size_t>(Report.Plan.PSCount)) {
        Top.Fail("Relays: not one for each relay of the plan");
        return Report;
    }
    for (int32_t i = 0; i < Report.Plan.PSCount; ++i) {
        TJsonFields Relay(Relays->Items()[static_cast<size_t>(i)], "Relays: ", Fault);
        TReadingStats& Stats = Report.Tally.Stats[i];
        Stats.Count = Relay.Count("Readings");
        Report.Tally.Switches[i] = Relay.Count("Switches");
        // A relay without readings has null here, which Number would report as a fault, so these
        // members are read only when there is a count.
        if (Stats.Count > 0) {
            Stats.Min = Relay.Number("Min");
            Stats.Max = Relay.Number("Max");
            Stats.Mean = Relay.Number("Mean");
            const double StdDev = Relay.Number("StdDev");
            // Undoes the standard deviation, as the tally holds the sum of squares instead: a
            // StdDev of 0.5 over 4 readings gives 0.25 * 4 = 1.0, and the root of 1.0 / 4 is 0.5
            // again.
            Stats.SquaredDeviations = StdDev * StdDev * static_cast<double>(Stats.Count);
        }
        // Reports before the plot have none.
        const TJson* After = Relays->Items()[static_cast<size_t>(i)].Find("AfterLastRow");
        if (After != nullptr && After->Kind() != TJson::jkObject) {
            Relay.Fail("AfterLastRow is not an object");
        } else if (After != nullptr) {
            TJsonFields Fields(*After, "Relays: AfterLastRow: ", Fault);
            TReadingStats& Interval = Report.Tally.Interval[i];
            Interval.Count = Fields.Count("Readings");
            if (Interval.Count > 0) {
                Interval.Min = Fields.Number("Min");
                Interval.Max = Fields.Number("Max");
                Interval.Mean = Fields.Number("Mean");
            }
        }
    }
    // A faulty event does not stop the loop and is still added with what could be read, so the
    // number of events says nothing about their being valid.
    for (const TJson& Event : Events->Items()) {
        Report.Tally.Events.push_back(ReadEventJson(Event, Fault));
    }
    for (const TJson& File : Files->Items()) {
        TJsonFields Fields(File, "Files: ", Fault);
        Report.Files.push_back({Fields.Text("Kind"), Fields.Text("Name"),
                                static_cast<uint64_t>(Fields.Count("Bytes")),
                                Fields.Text("SHA-256")});
    }
    return Report;
}

// Fault tells of a file that cannot be read, of text that is not JSON, or of whatever
// ReadReportJson objects to; in the first two cases the report returned is an empty one.
TRunReport ReadReportFile(const std::string& Path, std::string& Fault) {
    const TUserFileRead Text = ReadUserFile(Path, kMostReportBytes);
    if (!Text.Error.empty()) {
        Fault = "cannot be read: " + Text.Error;
        return {};
    }
    const std::optional<TJson> Json = TJson::Parse(Text.Contents, Fault);
    return Json ? ReadReportJson(*Json, Fault) : TRunReport{};
}

std::optional<TJson> ReportJsonOfEvent(const std::string& Detail, std::string& Fault) {
    const size_t Json = Detail.find(".json");
    if (Json == std::string::npos) {
        Fault = "no report file named: " + Detail;
        return std::nullopt;
    }
    // The path is the detail up to and including the first ".json", whose five characters the + 5
    // adds: "a.json and a.pdf" gives "a.json".
    const std::string Path = Detail.substr(0, Json + 5);
    const TUserFileRead Text = ReadUserFile(Path, kMostReportBytes);
    if (!Text.Error.empty()) {
        Fault = Path + " cannot be read: " + Text.Error;
        return std::nullopt;
    }
    // The parser writes to a text of its own so that the message can be given the path in front.
    std::string Error;
    std::optional<TJson> Report = TJson::Parse(Text.Contents, Error);
    if (!Report) {
        Fault = Path + ": " + Error;
    }
    return Report;
}

TReportCheck CheckReport(const std::string& Path) {
    TReportCheck Check;
    const TUserFileRead Text = ReadUserFile(Path, kMostReportBytes);
    if (!Text.Error.empty()) {
        Check.Fault = "cannot be read: " + Text.Error;
        return Check;
    }
    std::string Error;
    const std::optional<TJson> Json = TJson::Parse(Text.Contents, Error);
    // All three stay null when parsing failed, which is why the chain below asks about Json first.
    // Each later branch can then rely on the ones before it, and Fault names the first thing that
    // is wrong.
    const TJson* Format = Json ? Json->Find("Format") : nullptr;
    const TJson* Version = Json ? Json->Find("Version") : nullptr;
    const TJson* Files = Json ? Json->Find("Files") : nullptr;
    if (!Json) {
        Check.Fault = Error;
    } else if (Format == nullptr || Format->Kind() != TJson::jkString ||
               Format->AsString() != kReportFormat) {
        Check.Fault = "not a run report";
    } else if (Version == nullptr || Version->Kind() != TJson::jkNumber ||
               (Version->AsNumber() != kReportVersion &&
                Version->AsNumber() != kFirstReportVersion)) {
        Check.Fault = "a run report of another version than " +
                      std::to_string(kFirstReportVersion) + " or " + std::to_string(kReportVersion);
    } else if (Files == nullptr || Files->Kind() != TJson::jkArray || Files->Items().empty()) {
        Check.Fault = "a run report without its files";
    }
    if (!Check.Fault.empty()) {
        return Check;
    }
    // Files are looked for beside the report, wherever it now lies, so a report moved without its
    // files shows them as missing.
    const std::filesystem::path Folder = std::filesystem::path(Path).parent_path();
    // Set only after the report itself has passed. From here CheckFile can only clear it, so one
    // changed file decides the result while the files after it still get their lines.
    Check.Unchanged = true;
    for (const TJson& File : Files->Items()) {
        Check.Lines.push_back(CheckFile(Folder, File, Check.Unchanged));
    }
    return Check;
}

}  // namespace quillon
