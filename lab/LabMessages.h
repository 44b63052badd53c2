#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/TestPlan.h"
#include "model/TrendBuckets.h"
#include "platform/LocalClock.h"
#include "run/record/RunRecord.h"
#include "run/record/RunState.h"
#include "support/JsonText.h"

namespace quillon {

// A bench's state in the lab's words.
enum TLabState : uint8_t {
    lsIdle,
    lsStarting,
    lsRunning,
    lsPaused,
    lsHalted,
    lsEnding,
    lsInterrupted,
    lsOffline
};
const char* LabStateName(TLabState State);

// Where a session stands, as far as the lab is told.
struct TLabPhase {
    bool Running = false;
    bool Recovering = false;
    bool Halted = false;
    TPendingAction Pending = paNone;
    // The halt is the operator's pause, not a fault.
    bool Paused = false;
    // A run the program's end interrupted waits to be gone on with or let go.
    bool Interrupted = false;
};
TLabState LabStateOf(const TLabPhase& Phase);

// What every message of a bench names it by.
struct TLabBench {
    std::string Bench;
    std::string Program;
    std::string DeviceLibrary;
    bool Simulated = false;
    bool Commands = false;
};

// The run's side of a status.
struct TLabStatusFacts {
    TLabState State = lsIdle;
    const TTestPlan& Plan;
    bool PlanValid = false;
    const TRunState& Run;
    int32_t RelayOut = 0;
    // The last events-file row as EventJson wrote it; null before any.
    TJson LastEvent;
    uint64_t EventsDropped = 0;
};

// The retained status: the bench, its state, its plan in short, its clocks, each relay's last
// reading against its band, the last event and, when halted, the fault.
std::string LabStatusMessage(const TLabBench& Bench, const TLabStatusFacts& Facts,
                             const TLocalTime& Now);
// What the last will and a closing bench say: offline, with the time when it is known.
std::string LabOfflineMessage(const TLabBench& Bench, const std::optional<TLocalTime>& Now);
// One second of readings: each relay in use whose readings were compared in it.
std::string LabReadingsMessage(const TLabBench& Bench, const TTestPlan& Plan, double RunSecs,
                               const std::array<TTrendSummary, kRelayCount>& Second,
                               const TLocalTime& Now);
// A row of the events file.
std::string LabEventMessage(const TLabBench& Bench, const TRunEvent& Event);
// The answer to a command: done, or refused and why.
std::string LabReplyMessage(const TLabBench& Bench, const std::string& Id,
                            const std::string& Command, const std::string& Refusal);

}  // namespace quillon
