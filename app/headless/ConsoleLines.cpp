/*
 * Turns run state, log rows, events and the run journal into text for people and JSON for
 * programs. Both forms share the small formatters for times and relay states at the top, so a run
 * time reads the same in either. The status line and the row line both go through ReadingsText,
 * one with live readings and the other with a row's. The journal functions combine what the
 * journal says with what the lock shows, since neither alone tells whether a run is alive.
 */
#include "app/headless/ConsoleLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "run/RelaysJson.h"
#include "run/record/JsonTime.h"
#include "support/JsonText.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

std::string Clock(double Secs) {
    // Rounds down, so a second shows only once it is complete: 59.9 gives 59 seconds. A negative
    // time shows as zero.
    return SecsToStr(static_cast<int32_t>(std::floor(std::max(Secs, 0.0))), sfFull);
}

// Always two decimals: a reading that moves keeps its width on the status line.
std::string Volts(double V) {
    if (!std::isfinite(V)) {
        return "--";
    }
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.2f", V);
    return Text;
}

std::string Stamp(const TLocalTime& Time) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", Time.Year, Time.Month,
                  Time.Day, Time.Hour, Time.Minute, Time.Second);
    return Text;
}

bool Closed(int32_t RelayOut, int32_t i) {
    // A set bit means open. With RelayOut 5 (binary 101), relays 0 and 2 are open and relay 1 is
    // closed.
    return (RelayOut & (1 << i)) == 0;
}

// A target of 5.0 with a tolerance of 0.1 gives "4.90..5.10".
std::string Limits(const TPData& Relay) {
    return Volts(Relay.TarV - Relay.TolV) + ".." + Volts(Relay.TarV + Relay.TolV);
}

std::string ReadingsText(const TTestPlan& Plan, const std::array<double, kChannelCount>& Readings,
                         bool Measured, int32_t RelayOut) {
    std::string Text;
    for (int32_t i = 0; i < Plan.PSCount; ++i) {
        const TPData& Relay = Plan.Plan[static_cast<size_t>(i)];
        Text += (Text.empty() ? "" : "  ") + Relay.Name + " ";
        // Open is tested before the failed scan, so an open relay says "open" even when nothing
        // was measured; "--" is left for closed relays.
        if (!Closed(RelayOut, i)) {
            Text += "open";
        } else if (!Measured) {
            Text += "--";
        } else {
            // The limits follow only a verdict other than "ok", which keeps the line short while
            // the readings are good.
            const std::string Said = ReadingVerdict(Plan, Readings, i);
            Text += Volts(Readings[static_cast<size_t>(i)]) + " " + Said;
            if (Said != "ok") {
                Text += " (" + Limits(Relay) + ")";
            }
        }
    }
    return Text;
}

// A log row's readings on the channels they were read from.
std::array<double, kChannelCount> Channels(const std::array<double, kRelayCount>& Readings) {
    // Relay i is read from channel i, so the row's values go to the front and the channels after
    // them stay 0. kRelayCount must not exceed kChannelCount, or the copy would run past the end
    // of All.
    std::array<double, kChannelCount> All{};
    std::copy(Readings.begin(), Readings.end(), All.begin());
    return All;
}

}  // namespace

// The order of the tests decides the text. A halted run that is being ended while its relays open
// reads "Ending, opening relays", because the pending end is looked at before the halt. Without
// the recovery, a pending end does not show.
std::string PhaseText(const TRunPhaseFacts& Phase) {
    if (!Phase.Running) {
        return Phase.Recovering ? "Opening relays" : "Stopped";
    }
    if (Phase.Recovering && Phase.Pending == paEnd) {
        return "Ending, opening relays";
    }
    if (Phase.Halted) {
        return Phase.Recovering ? "Halted, opening relays" : "Halted";
    }
    return "Running";
}

std::string RelayReadingsText(const TTestPlan& Plan, const TRunState& Run, int32_t RelayOut) {
    return ReadingsText(Plan, Run.Readings, Run.ReadingsMeasured, RelayOut);
}

std::string StatusLineText(const TRunPhaseFacts& Phase, const std::string& Link,
                           const TTestPlan& Plan, const TRunState& Run, int32_t RelayOut,
                           int Columns) {
    std::string Line = PhaseText(Phase) + (Link.empty() ? "" : "  " + Link) + "  " +
                       Clock(Run.OverallSecs) + " of " + Clock(Plan.CountdownTotalSecs) +
                       "  left " + Clock(std::max(Run.OverallLeftSecs, 0)) + "  cycles " +
                       std::to_string(Run.CyclesDone) + "  " +
                       RelayReadingsText(Plan, Run, RelayOut);
    // With 80 columns, a line of 80 characters or more is cut to 79, and one of 79 stays whole.
    // The relays come last, so they are the first to be cut.
    if (Columns > 0 && Line.size() >= static_cast<size_t>(Columns)) {
        Line.resize(static_cast<size_t>(Columns - 1));
    }
    return Line;
}

// Time, time left and readings come from the row, but run time and cycles come from Run. Run must
// therefore be the state at the moment of the row, or the line mixes two moments.
std::string RowLine(const TLogRow& Row, const TRunState& Run, const TTestPlan& Plan) {
    return Stamp(Row.Time) + " run " + Clock(Run.OverallSecs) + " left " +
           Clock(std::max(Row.OverallLeftSecs, 0)) + " cycles " + std::to_string(Run.CyclesDone) +
           "  " + ReadingsText(Plan, Channels(Row.Readings), Row.ReadingsMeasured, Row.RelayOut);
}

std::string EventLine(const TRunEvent& Event) {
    std::string Line = Stamp(Event.Time);
    // An event without a run time leaves out the cycles too; EventJson writes its cycles
    // regardless and gives null for the run time.
    if (Event.RunSecs) {
        Line += " run " + Clock(*Event.RunSecs) + " cycles " + std::to_string(Event.CyclesDone);
    }
    Line += std::string(" ") + EventName(Event.Kind);
    if (!Event.Relay.empty()) {
        Line += " " + Event.Relay;
    }
    if (!Event.Detail.empty()) {
        Line += ": " + Event.Detail;
    }
    return Line;
}

// Takes run time and cycles from Run, as RowLine does, and so needs the same matching pair.
std::string RowJson(const TLogRow& Row, const TRunState& Run, const TTestPlan& Plan) {
    return TJson::Object()
        .Set("Type", "row")
        .Set("Time", JsonTimeText(Row.Time))
        .Set("RunTime", Clock(Run.OverallSecs))
        .Set("Left", Clock(std::max(Row.OverallLeftSecs, 0)))
        .Set("Cycles", Run.CyclesDone)
        .Set("Relays", RelaysJson(Plan, Channels(Row.Readings), Row.ReadingsMeasured, Row.RelayOut))
        .Line();
}

// Relay and Detail are set even when empty, so each event object has the same keys.
std::string EventJson(const TRunEvent& Event) {
    return TJson::Object()
        .Set("Type", "event")
        .Set("Time", JsonTimeText(Event.Time))
        .Set("RunTime", Event.RunSecs ? TJson(Clock(*Event.RunSecs)) : TJson())
        .Set("Cycles", Event.CyclesDone)
        .Set("Event", EventName(Event.Kind))
        .Set("Relay", Event.Relay)
        .Set("Detail", Event.Detail)
        .Line();
}

namespace {

// The process holding the settings folder's lock.
std::string HolderText(const TLockLook& Copy) {
    return Copy.HolderId != 0 ? "process " + std::to_string(Copy.HolderId)
                              : "a process whose id is not written yet";
}

// What status adds of a running copy where the journal does not tell; empty when none runs.
std::string CopySentence(const TLockLook& Copy) {
    // Held is tested first, so a fault is told only when no holder was seen. An empty result thus
    // means that the look succeeded and found the lock free.
    if (Copy.Held) {
        return "Quillon 6 is running as " + HolderText(Copy) + ".";
    }
    if (!Copy.Fault.empty()) {
        return "Whether a copy of Quillon 6 is running cannot be told: " + Copy.Fault + ".";
    }
    return "";
}

// Two texts with a space between, either of them empty.
std::string Joined(const std::string& Text, const std::string& Sentence) {
    return Text.empty() || Sentence.empty() ? Text + Sentence : Text + " " + Sentence;
}

}  // namespace

std::string JournalStatusText(const std::optional<TJournalRead>& Read, const std::string& Path,
                              const TLockLook& Copy) {
    // Two levels of absence: no Read means no journal was there, while a Read without a Journal
    // means that one was there but could not be used, with Fault saying why.
    if (!Read) {
        return Joined("No run: no journal at " + Path + ".", CopySentence(Copy));
    }
    if (!Read->Journal) {
        const std::string Text =
            "A journal that cannot be gone on from, at " + Path + ": " + Read->Fault;
        // The full stop is added only when a sentence follows; otherwise the text ends with the
        // fault as it came.
        return CopySentence(Copy).empty() ? Text : Joined(Text + ".", CopySentence(Copy));
    }
    const TRunJournal& Journal = *Read->Journal;
    const std::string Resume = "start --resume goes on with it.";
    if (Journal.State == jsInterrupted) {
        const std::string Text = InterruptedRunText(Journal) + " Reason: " + Journal.Reason + ".";
        // The resume advice is withheld while a copy holds the lock. With a lock that could not be
        // looked at, both the fault and the advice are given.
        return Joined(Text, Copy.Held ? CopySentence(Copy) : Joined(CopySentence(Copy), Resume));
    }
    // Both states are past the run itself: an ending run still has relays to open, an ended one
    // lacks only its report. The advice is again dropped while a copy runs.
    if (Journal.State == jsEnding || Journal.State == jsEnded) {
        const std::string Finish = Journal.State == jsEnding
                                       ? "start --resume opens its relays and finishes its end."
                                       : "The next start makes its report.";
        return Joined(InterruptedRunText(Journal),
                      Copy.Held ? CopySentence(Copy) : Joined(CopySentence(Copy), Finish));
    }
    // From here the journal says that the run is going, and only the lock can tell whether that is
    // still true. The three returns below cover a held lock, an unknown one and a free one.
    const std::string Progress = "run time " + Clock(Journal.OverallSecs) + " of " +
                                 Clock(Journal.Plan.CountdownTotalSecs) + ", cycle " +
                                 std::to_string(Journal.CyclesDone) + ", last written " +
                                 Stamp(Journal.Written) + (Journal.Halted ? ", halted" : "") + ".";
    if (Copy.Held) {
        return "A run is going in " + HolderText(Copy) + ": " + Progress;
    }
    // Neither a live run nor a dead one can be ruled out, so the text names both and gives no
    // advice to resume.
    if (!Copy.Fault.empty()) {
        return Joined(
            "A run is going, or its program died (a crash, a kill, a power cut): " + Progress,
            CopySentence(Copy));
    }
    // The lock dies with its holder: a journal still saying "running" is a dead copy's.
    return "The run's program died (a crash, a kill or a power cut): " + Progress + " " + Resume;
}

std::string JournalStatusJson(const std::optional<TJournalRead>& Read, const std::string& Path,
                              const TLockLook& Copy) {
    // Journal, State, CopyRunning and ProcessId are set in each case; the run's own figures need a
    // usable journal, and LockFault needs a fault.
    TJson Status = TJson::Object().Set("Journal", Path);
    if (!Read) {
        Status.Set("State", "none");
    } else if (!Read->Journal) {
        Status.Set("State", "unusable").Set("Fault", Read->Fault);
    } else {
        const TRunJournal& Journal = *Read->Journal;
        // The last two cases split a journal that says "running": "died" is given only when the
        // lock was seen free. With a lock fault the state stays "running", and the null
        // CopyRunning shows the doubt.
        const char* State = Journal.State == jsInterrupted     ? "interrupted"
                            : Journal.State == jsEnding        ? "ending"
                            : Journal.State == jsEnded         ? "ended"
                            : Copy.Held || !Copy.Fault.empty() ? "running"
                                                               : "died";
        Status.Set("State", State)
            .Set("Reason", Journal.Reason)
            .Set("Started", JsonTimeText(Journal.Started))
            .Set("Written", JsonTimeText(Journal.Written))
            .Set("RunTime", Clock(Journal.OverallSecs))
            .Set("Overall", Clock(Journal.Plan.CountdownTotalSecs))
            .Set("Cycles", Journal.CyclesDone)
            .Set("Halted", Journal.Halted);
    }
    // null where it cannot be told, or where the holder has not written its id yet.
    Status.Set("CopyRunning", Copy.Fault.empty() ? TJson(Copy.Held) : TJson());
    // A holder whose id is still 0 gives CopyRunning true and ProcessId null.
    Status.Set("ProcessId", Copy.Held && Copy.HolderId != 0
                                ? TJson(static_cast<int64_t>(Copy.HolderId))
                                : TJson());
    if (!Copy.Fault.empty()) {
        Status.Set("LockFault", Copy.Fault);
    }
    return Status.Line();
}

}  // namespace quillon
