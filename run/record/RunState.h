#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/LocalClock.h"
#include "support/BenchWiring.h"

namespace quillon {

// What the relay recovery does once every relay is open.
enum TPendingAction : uint8_t { paNone = 0, paStart = 1, paEnd = 2, paReportHalt = 3 };

// Why a run ends: the operator's End, its overall time used up, or a halt the program itself
// ends (quillon-run's --on-halt end).
enum TEndCause : uint8_t { ecOperator, ecTimeUp, ecAtHalt };

// How far a run has come: what a run goes on from after an interruption.
struct TRunClocks {
    // Held in double: 15 ms steps stop adding up in a 32-bit float after about 72 hours.
    double CycleSecs = 0;
    double OverallSecs = 0;
    int32_t OverallLeftSecs = 0;
    int32_t CyclesDone = 0;
    int32_t LogCountdown = 0;
    bool LogArmed = false;
    double LogPointSecs = 0;
    double LogDueSecs = 0;
    int32_t LogRows = 0;  // rows this run handed to the log
};

// The state of a run shared by run control and the cycle tick.
struct TRunState : TRunClocks {
    TLocalTime StartedAt;  // local time the run started
    TPendingAction PendingAction = paNone;
    bool Halted = false;     // paused or faulted: the clocks stand still
    std::string HaltReport;  // what the halt said, its line about the relays left out
    int64_t LastCount = 0;
    int64_t SettleUntil = 0;  // no voltage is compared before this counter value
    // Counter value of the first of the running ticks whose A/D scans have all failed since.
    std::optional<int64_t> ScanFailingSince;
    TEndCause EndCause = ecOperator;
    // The run's end is told: only its report is still to be made.
    bool EndTold = false;
    // The relay word when the relay recovery began, until it is done.
    std::optional<int32_t> RecoveringFrom;
    std::array<double, kChannelCount> Readings{};  // volts after tare and scaling
    // The last tick's scan succeeded: Readings were measured, not left by a failed call.
    bool ReadingsMeasured = false;
    // The relay word the plan asks for whose writes have failed so far: the board is behind.
    std::optional<uint16_t> BehindWord;
    // Counter value of the first of the relay recovery's failed writes since its last one
    // that worked, and when the relays were last said to be perhaps still closed.
    std::optional<int64_t> OpeningFailingSince;
    std::optional<int64_t> StuckToldAt;
};

}  // namespace quillon
