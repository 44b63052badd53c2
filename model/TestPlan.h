#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/Colors.h"
#include "support/BenchWiring.h"

namespace quillon {

// One relay of the plan: closed from On to Off (whole seconds into the cycle, both inclusive).
struct TPData {
    int32_t On = 0;
    int32_t Off = 0;
    std::string Name;
    TColor Color = 0;
    double TarV = 5.0;
    double TolV = 0.1;
};

constexpr int32_t kMaxSpanSecs = 300;
constexpr size_t kMaxTextLength = 15;

// The verdict on a plan: valid with the diagram's span arrived; valid but the span still
// moving; invalid.
enum TPlanState : uint8_t { psValid = 0, psSettling = 1, psInvalid = 2 };

// The test plan and the settings edited with it.
struct TTestPlan {
    std::array<TPData, kRelayCount> Plan = DefaultPlan();
    int32_t PSMAX = 6;
    int32_t PSCount = 6;
    int32_t RepeatCycleSecs = 900;
    int32_t CountdownTotalSecs = 3600;
    int32_t ViewCycles = 2;
    // No valid span until the start sequence sets it, so nothing judges the plan valid (and
    // saves it over the stored one) while the stored settings are still coming in.
    int32_t ViewSpanSecs = 0;
    int32_t LogDivisor = 1;
    std::string CustomerStr;
    std::string RefNumStr;
    double ADTareV = 0.0;
    bool SettingsDirty = false;

    static std::array<TPData, kRelayCount> DefaultPlan();

    TPlanState PlanState() const;

    // Where the diagram's span is heading; only a damaged stored setting can take the
    // product past the 32-bit range.
    int32_t TargetSpanSecs() const {
        const int64_t span = int64_t{RepeatCycleSecs} * ViewCycles;
        return static_cast<int32_t>(std::clamp<int64_t>(span, INT32_MIN, INT32_MAX));
    }

    // Shortest and longest closed span relay i may have with PSCount relays nested.
    int32_t MinSpan(int32_t i) const { return 2 * (PSCount - 1 - i) + 1; }
    static int32_t MaxSpan(int32_t i) { return kMaxSpanSecs - 2 * i; }

    // Bring relay i's span into its limits by moving Off, respectively On.
    void FitOffToOn(int32_t i);
    void FitOnToOff(int32_t i);

    // Puts count relays in use. A relay coming into use starts inside the span of the one
    // before it, keeping its remembered times where they already fit; the correction
    // lengthens a span left too short.
    void ApplyRelayCount(int32_t count);

    // One step of the automatic correction: shift the plan toward On = 0 for relay 0, pull
    // spans into their limits and move the view span halfway toward its target. False when
    // it changed nothing: what is still wrong is beyond it.
    bool CorrectionStep();
};

// Whether two plans run alike: the same cycle, overall time, log interval, texts, and relays in
// use with the same times and voltages.
bool SamePlan(const TTestPlan& A, const TTestPlan& B);

}  // namespace quillon
