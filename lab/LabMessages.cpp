/*
 * Builds the JSON texts the bench sends to the lab and derives the bench's state that they report.
 * Each message starts from Heading and is returned as one line; the functions keep no state and
 * take the time as an argument, so the same facts give the same text. The date arithmetic at the
 * top serves only the finish time in the status.
 */
#include "lab/LabMessages.h"

#include <cmath>

#include "model/PlanFileJson.h"
#include "run/RelaysJson.h"
#include "run/record/JsonTime.h"
#include "run/record/RunJson.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

constexpr int kVersion = 1;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t DaysOf(int64_t Y, int64_t M, int64_t D) {
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February so belong to the year before.
    Y -= M <= 2;
    // Division truncates towards zero, so a negative year is shifted by 399 first to round down to
    // its 400-year era.
    const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
    const int64_t YearOfEra = Y - Era * 400;
    // (153 * m + 2) / 5 is the number of days before month m, with March as 0: 31 for April, 61
    // for May.
    const int64_t DayOfYear = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    // An era has 146097 days, and 719468 moves day 0 to 1970-01-01. That date is year 369 of era
    // 4, day 306: 4 * 146097 + 135080 - 719468 = 0.
    return Era * 146097 + DayOfEra - 719468;
}

void DateOf(int64_t Days, TLocalTime& Time) {
    Days += 719468;
    const int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
    const int64_t DayOfEra = Days - Era * 146097;
    // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
    // slip into the next one.
    const int64_t YearOfEra =
        (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const int64_t MonthIndex = (5 * DayOfYear + 2) / 153;
    Time.Day = static_cast<int32_t>(DayOfYear - (153 * MonthIndex + 2) / 5 + 1);
    Time.Month = static_cast<int32_t>(MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9);
    // Reads the month set just above, so the order matters: January and February go back to the
    // calendar year they belong to.
    Time.Year = static_cast<int32_t>(YearOfEra + Era * 400 + (Time.Month <= 2));
}

// Time Secs later, in the same offset from UTC.
TLocalTime SecondsLater(const TLocalTime& Time, int64_t Secs) {
    const int64_t Whole = DaysOf(Time.Year, Time.Month, Time.Day) * 86400 + Time.Hour * 3600 +
                          Time.Minute * 60 + Time.Second + Secs;
    // Rounds down for times before 1970 as well, which keeps InDay within 0 to 86399.
    const int64_t Days = (Whole >= 0 ? Whole : Whole - 86399) / 86400;
    const int64_t InDay = Whole - Days * 86400;
    // The copy carries over whatever DateOf and the lines below do not set. For example, 31
    // December 23:59:30 and 45 seconds give 1 January 00:00:15 of the next year.
    TLocalTime Later = Time;
    DateOf(Days, Later);
    Later.Hour = static_cast<int32_t>(InDay / 3600);
    Later.Minute = static_cast<int32_t>(InDay / 60 % 60);
    Later.Second = static_cast<int32_t>(InDay % 60);
    Later.Millisecond = 0;
    return Later;
}

TJson Heading(const char* Format, const TLabBench& Bench) {
    return TJson::Object().Set("Format", Format).Set("Version", kVersion).Set("Bench", Bench.Bench);
}

int32_t WholeSecs(double Secs) {
    // Rounds down, so 59.9 gives 59, and a negative time counts as 0.
    return static_cast<int32_t>(std::floor(std::max(Secs, 0.0)));
}

}  // namespace

const char* LabStateName(TLabState State) {
    switch (State) {
        case lsIdle:
            return "idle";
        case lsStarting:
            return "starting";
        case lsRunning:
            return "running";
        case lsPaused:
            return "paused";
        case lsHalted:
            return "halted";
        case lsEnding:
            return "ending";
        case lsInterrupted:
            return "interrupted";
        case lsOffline:
            return "offline";
    }
    return "";
}

// The order of the tests decides: a pending end wins over a halt, but counts only while there is a
// run or a recovery to end. A recovery shows as starting only once a start is pending. lsOffline
// never comes from here, since only LabOfflineMessage tells it.
TLabState LabStateOf(const TLabPhase& Phase) {
    if (Phase.Pending == paEnd && (Phase.Running || Phase.Recovering)) {
        return lsEnding;
    }
    if (!Phase.Running) {
        if (Phase.Recovering && Phase.Pending == paStart) {
            return lsStarting;
        }
        return Phase.Interrupted ? lsInterrupted : lsIdle;
    }
    if (Phase.Halted) {
        return Phase.Paused ? lsPaused : lsHalted;
    }
    return lsRunning;
}

std::string LabStatusMessage(const TLabBench& Bench, const TLabStatusFacts& Facts,
                             const TLocalTime& Now) {
    const TRunState& Run = Facts.Run;
    // Without a current run the figures in Run are not reported: times and cycles go out as 0 and
    // the readings as not measured, while the relay outputs are still told.
    const bool Clocked = Facts.State != lsIdle && Facts.State != lsInterrupted;
    const int32_t RunSecs = Clocked ? WholeSecs(Run.OverallSecs) : 0;
    const int32_t LeftSecs = Clocked ? std::max(Run.OverallLeftSecs, 0) : 0;
    TJson Message = Heading("Quillon 6 bench status", Bench)
                        .Set("Time", JsonTimeText(Now))
                        .Set("Program", Bench.Program)
                        .Set("DeviceLibrary", Bench.DeviceLibrary)
                        .Set("Simulated", Bench.Simulated)
                        .Set("Commands", Bench.Commands)
                        .Set("State", LabStateName(Facts.State))
                        .Set("Plan", Facts.PlanValid ? PlanFileJson(Facts.Plan) : TJson())
                        .Set("RunTime", SecsToStr(RunSecs, sfFull))
                        .Set("RunSecs", RunSecs)
                        .Set("Left", SecsToStr(LeftSecs, sfFull))
                        .Set("LeftSecs", LeftSecs)
                        .Set("Finish", Facts.State == lsRunning
                                           ? TJson(JsonTimeText(SecondsLater(Now, LeftSecs)))
                                           : TJson())
                        .Set("Cycles", Clocked ? Run.CyclesDone : 0)
                        .Set("Relays", RelaysJson(Facts.Plan, Run.Readings,
                                                  Clocked && Run.ReadingsMeasured, Facts.RelayOut))
                        .Set("LastEvent", Facts.LastEvent);
    // A pause has a halt report too, but it is the operator's or the lab's wish and so is not told
    // as a fault.
    if (Facts.State == lsHalted) {
        Message.Set("Fault", TJson::Object().Set("Text", Run.HaltReport));
    }
    Message.Set("Link",
                TJson::Object().Set("EventsDropped", static_cast<int64_t>(Facts.EventsDropped)));
    return Message.Line();
}

// Uses the status heading so that, on the status topic, it takes the place of the last status. Now
// is empty for the last will, whose moment of sending is not known when it is made. Readers must
// do without all the other status members here.
std::string LabOfflineMessage(const TLabBench& Bench, const std::optional<TLocalTime>& Now) {
    TJson Message = Heading("Quillon 6 bench status", Bench);
    if (Now) {
        Message.Set("Time", JsonTimeText(*Now));
    }
    return Message.Set("State", LabStateName(lsOffline)).Line();
}

std::string LabReadingsMessage(const TLabBench& Bench, const TTestPlan& Plan, double RunSecs,
                               const std::array<TTrendSummary, kRelayCount>& Second,
                               const TLocalTime& Now) {
    TJson Relays = TJson::Array();
    // Index i must mean the same relay in the plan and in Second, because the name and limits come
    // from one and the figures from the other.
    for (int32_t i = 0; i < Plan.PSCount && i < kRelayCount; ++i) {
        const TTrendSummary& Summary = Second[static_cast<size_t>(i)];
        // A relay without samples in this second is left out, which also keeps the mean below from
        // dividing by zero.
        if (Summary.Count == 0) {
            continue;
        }
        const TPData& Relay = Plan.Plan[static_cast<size_t>(i)];
        Relays.Add(TJson::Object()
                       .Set("Relay", Relay.Name)
                       .Set("Min", Summary.Min)
                       .Set("Max", Summary.Max)
                       .Set("Mean", Summary.Sum / Summary.Count)
                       .Set("Count", static_cast<int64_t>(Summary.Count))
                       .Set("TarV", Relay.TarV)
                       .Set("TolV", Relay.TolV));
    }
    return Heading("Quillon 6 bench readings", Bench)
        .Set("Time", JsonTimeText(Now))
        .Set("RunSecs", WholeSecs(RunSecs))
        .Set("Relays", std::move(Relays))
        .Line();
}

std::string LabEventMessage(const TLabBench& Bench, const TRunEvent& Event) {
    TJson Message = Heading("Quillon 6 bench event", Bench);
    // A named object keeps the fields alive while the loop goes through them. They are set beside
    // the heading, not nested, so a field added to EventJson appears here without a change.
    const TJson Fields = EventJson(Event);
    for (const auto& [Key, Value] : Fields.Members()) {
        Message.Set(Key, Value);
    }
    return Message.Line();
}

// An empty Refusal means the command was accepted. Id and Command may be empty when the message
// could not be read that far.
std::string LabReplyMessage(const TLabBench& Bench, const std::string& Id,
                            const std::string& Command, const std::string& Refusal) {
    return Heading("Quillon 6 bench reply", Bench)
        .Set("Id", Id)
        .Set("Command", Command)
        .Set("Result", Refusal.empty() ? "done" : "refused")
        .Set("Reason", Refusal)
        .Line();
}

}  // namespace quillon
