#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/TestPlan.h"
#include "platform/LocalClock.h"
#include "run/record/RunFileNames.h"
#include "run/record/RunState.h"
#include "run/record/RunTally.h"
#include "support/JsonText.h"

namespace quillon {

// How the program last left a run that did not end: still running as far as the journal
// knows (the program died: a crash, a power cut, a kill), interrupted by the program's own
// end, with the reason, being ended (its end waited for the relays to be opened), or ended
// with its report still to be made.
enum TJournalState : uint8_t { jsRunning, jsInterrupted, jsEnding, jsEnded };

// What the session keeps of a run while it exists, to go on from should the program end
// before the run does: the whole plan, the run's clocks and log cadence, whether it was
// halted and why, why it ends when it is being ended, the relay word, the names of the files
// its rows went into in the working folder, and its tally.
struct TRunJournal : TRunClocks {
    TJournalState State = jsRunning;
    std::string Reason;
    TLocalTime Started;  // local time the run started
    TLocalTime Written;  // local time this was written
    TTestPlan Plan;
    bool Halted = false;
    std::string HaltReport;  // what the halt said, to say again when the run goes on halted
    TEndCause EndCause = ecOperator;
    int32_t RelayWord = 0;
    std::string LogFile;  // the files the run's rows went into last, as far as known
    std::string EventsFile;
    TRunFileNames RunFiles;  // every file they went into
    // Its events are not in the journal's own text but in the events file beside it, which
    // only grows: a journal update rewrites the rest alone.
    TTallyState Tally;
};

// The plan as the journal and the run report keep it: the cycle, overall time and log interval,
// the customer and reference texts, and each relay in use with its On, Off, TarV and TolV.
TJson PlanJson(const TTestPlan& Plan);
// The plan as PlanJson writes it, on the defaults for what it does not keep, checked as a run's
// plan must be; Fault says why not, Psmax the most relays offered.
TTestPlan ReadPlanJson(const TJson& Json, int32_t Psmax, std::string& Fault);

// The journal of a run now, its tally's events left to the events file.
TRunJournal JournalOf(const TTestPlan& Plan, const TRunState& Run, int32_t RelayWord,
                      const TLocalTime& Now);

// The run's clocks and log cadence as the journal keeps them, into Run.
void RestoreRunClocks(const TRunJournal& Journal, TRunState& Run);

// The journal's text: JSON with a format number, without the tally's events.
std::string JournalText(const TRunJournal& Journal);
// The file beside the journal at JournalPath that holds its run's events, and one event's line
// in it.
std::string JournalEventsPath(const std::string& JournalPath);
std::string JournalEventLine(const TRunEvent& Event);

// A journal read back, or why it cannot be gone on from: a text that is no journal, a value
// outside what the plan and the run's clocks allow, a plan that the plan's checks reject, or
// one of more relays than psmax offers. Events is the events file's text; a last line cut
// short (a power cut while it was written) is left out.
struct TJournalRead {
    std::optional<TRunJournal> Journal;
    std::string Fault;
};
TJournalRead ReadJournal(const std::string& Text, const std::string& Events, int32_t Psmax);

// The journal file at Path and its events file as ReadJournal finds them; none when there is
// no journal. Both must be regular files of a sensible size.
std::optional<TJournalRead> ReadJournalFile(const std::string& Path, int32_t Psmax);

// Moves a journal that cannot be gone on from out of the way, to Path ".bad" (an older one
// there is replaced), its events file too, so it never stands in the way of a start and can
// still be looked at. The message for the operator, naming the run when the file still tells
// when it started.
std::string SetJournalAside(const std::string& Path, const std::string& Fault);

// "The run started 16 Dec 2026 03:14 was interrupted at run time 37:12:05 of 100:00:00, after
// cycle 8,927."; of a run being ended, that its end waited for its relays; of one ended, that
// its report is still to be made.
std::string InterruptedRunText(const TRunJournal& Journal);

// The events file's detail of an interruption found at Now: when the run was last heard of
// and for how long the program was down.
std::string InterruptedDetail(const TRunJournal& Journal, const TLocalTime& Now);

}  // namespace quillon
