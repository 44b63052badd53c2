#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/TestPlan.h"
#include "run/record/RunState.h"
#include "support/BenchWiring.h"

namespace quillon {

// The details the run's events tell, in the events file and the report.

// "Cycle 0:15:00, overall 1:00:00, 6 relays, customer "...", reference "..."".
std::string StartedDetail(const TTestPlan& Plan);

// "Run time 37:12:05 of 100:00:00, after cycle 8927": where an interrupted run goes on.
std::string ResumedDetail(const TTestPlan& Plan, const TRunState& Run);

// "PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V".
std::string RelayFaultDetail(const TTestPlan& Plan,
                             const std::array<double, kChannelCount>& Readings, int32_t Relay);

// "Relay word 0xFC (PS1, PS2 closed) to 0xFF (all open)".
std::string RelaysOpenedDetail(const TTestPlan& Plan, int32_t Before, int32_t After);

// "Overall time 1:00:00, 4 log rows".
std::string EndedDetail(int32_t CountdownTotalSecs, int32_t LogRows);

// "PS1, PS3": the relays closed in Word; empty when all are open.
std::string ClosedRelaysText(const TTestPlan& Plan, int32_t Word);

// "PS1, PS3 may still be closed: the relay board has refused to open them for 0:00:30 (Error
// 5 writing to relays(will retry).)".
std::string RelaysMayBeClosedDetail(const TTestPlan& Plan, int32_t Word, int64_t Secs,
                                    const std::string& Error);

// "3 relay switches of the plan never reached the relay board".
std::string MissedSwitchesDetail(int64_t Missed);

// "A/D offset 0V to 0.0123V".
std::string TareDetail(double BeforeV, double AfterV);

// The customer and reference texts that changed: "Customer "A" to "B", reference ...";
// empty when neither did.
std::string TextsChangedDetail(const std::string& CustomerBefore, const std::string& RefNumBefore,
                               const std::string& CustomerAfter, const std::string& RefNumAfter);

// The detection label on one line: "Detected: Relays @ 0, NO A/D".
std::string DetectedDetail(const std::string& DetectLabel);

}  // namespace quillon
