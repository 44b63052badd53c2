#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/TestPlan.h"
#include "platform/LocalClock.h"
#include "run/RunDataFiles.h"
#include "run/RunState.h"
#include "run/RunTally.h"
#include "support/JsonText.h"

namespace quillon {

// How the program last left a run that did not end: still running as far as the journal
// knows (the program died: a crash, a power cut, a kill), or interrupted by the program's
// own end, with the reason.
enum TJournalState : uint8_t { jsRunning, jsInterrupted };

// What the session keeps of a run while it exists, to go on from should the program end
// before the run does: the whole plan, the run's clocks and log cadence, whether it was
// halted, the relay word and the files its rows went into.
struct TRunJournal : TRunClocks {
    TJournalState State = jsRunning;
    std::string Reason;
    TLocalTime Started;  // local time the run started
    TLocalTime Written;  // local time this was written
    TTestPlan Plan;
    bool Halted = false;
    int32_t RelayWord = 0;
    std::string LogFile;  // the files the run's rows went into last, as far as known
    std::string EventsFile;
    TRunFilePaths RunFiles;  // every file they went into
    TTallyState Tally;
};

// The plan as the journal and the run report keep it: the cycle, overall time and log interval,
// the customer and reference texts, and each relay in use with its On, Off, TarV and TolV.
TJson PlanJson(const TTestPlan& Plan);
// The plan as PlanJson writes it, on the defaults for what it does not keep, checked as a run's
// plan must be; Fault says why not, Psmax the most relays offered.
TTestPlan ReadPlanJson(const TJson& Json, int32_t Psmax, std::string& Fault);

// The journal of a run now.
TRunJournal JournalOf(const TTestPlan& Plan, const TRunState& Run, int32_t RelayWord,
                      const TLocalTime& Now);

// The run's clocks and log cadence as the journal keeps them, into Run.
void RestoreRunClocks(const TRunJournal& Journal, TRunState& Run);

// The journal's text: JSON with a format number.
std::string JournalText(const TRunJournal& Journal);

// A journal read back, or why it cannot be gone on from: a text that is no journal, or a plan
// that the plan's checks reject, or one of more relays than psmax offers.
struct TJournalRead {
    std::optional<TRunJournal> Journal;
    std::string Fault;
};
TJournalRead ReadJournal(const std::string& Text, int32_t Psmax);

// The journal file at Path as ReadJournal finds it; none when there is no such file.
std::optional<TJournalRead> ReadJournalFile(const std::string& Path, int32_t Psmax);

// Moves a journal that cannot be gone on from out of the way, to Path ".bad" (an older one
// there is replaced), so it never stands in the way of a start and can still be looked at.
// The message for the operator.
std::string SetJournalAside(const std::string& Path, const std::string& Fault);

// "The run started 16 Dec 2026 03:14 was interrupted at run time 37:12:05 of 100:00:00, after
// cycle 8,927."
std::string InterruptedRunText(const TRunJournal& Journal);

// The events file's detail of an interruption found at Now: when the run was last heard of
// and for how long the program was down.
std::string InterruptedDetail(const TRunJournal& Journal, const TLocalTime& Now);

}  // namespace quillon
