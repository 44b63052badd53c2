/*
 * Judges, repairs and compares a plan whose relays in use nest: each later one closes after the
 * one before it and opens earlier. PlanState only reads; CorrectionStep moves the times PlanState
 * tests, a part of the way per call, so it is repeated until it returns false. Arithmetic on times
 * goes through 64 bits and is clamped on the way back. The two fit functions leave SettingsDirty
 * to their caller.
 */
#include "model/TestPlan.h"

#include "support/TheseUtils.h"

namespace quillon {

namespace {

// Spans and moved edges in 64 bits: only a hand-edited settings file can hold times so far
// apart that 32 bits would overflow, and they are then held at the 32-bit limits.
int64_t Span(const TPData& p) {
    return int64_t{p.Off} - p.On;
}

int32_t Saturated(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// Relay i closes from i to 16 - i, so each starts out one second inside the one before: 0..16,
// 1..15, 2..14.
std::array<TPData, kRelayCount> TTestPlan::DefaultPlan() {
    static constexpr std::array<TColor, kRelayCount> kColors = {
        0xFFC000, 0xFF00FF, 0x00C0FF, 0xA0A0A0, 0x3030FF, 0x30C030, 0xFF3030, 0x80FFF0};
    std::array<TPData, kRelayCount> plan;
    for (int32_t i = 0; i < kRelayCount; ++i) {
        plan[i] = TPData{i, 16 - i, "PS" + std::to_string(i + 1), kColors[i], 5.0, 0.1};
    }
    return plan;
}

TPlanState TTestPlan::PlanState() const {
    // Off is inclusive, so in a cycle of 900 seconds the last second relay 0 may use is 899.
    if (Plan[0].On != 0 || Plan[0].Off >= RepeatCycleSecs) {
        return psInvalid;
    }
    for (int32_t i = 0; i + 1 < PSCount; ++i) {
        const TPData& p = Plan[i];
        const TPData& next = Plan[i + 1];
        // MinSpan needs no test here: strict nesting in whole seconds implies it. With six relays
        // and an innermost span of 1, each one outward is at least 2 longer, which makes relay 0
        // at least 11.
        if (p.On >= next.On || p.Off <= next.Off || Span(p) > kMaxSpanSecs || Span(p) < 1) {
            return psInvalid;
        }
    }
    if (Span(Plan[PSCount - 1]) < 1) {
        return psInvalid;
    }
    return TargetSpanSecs() == ViewSpanSecs ? psValid : psSettling;
}

// On stays where it is. With six relays in use, relay 2 must span 7 to 296 seconds, so On 10 with
// Off 12 becomes Off 17.
void TTestPlan::FitOffToOn(int32_t i) {
    TPData& p = Plan[i];
    if (Span(p) < MinSpan(i)) {
        p.Off = Saturated(int64_t{p.On} + MinSpan(i));
    } else if (Span(p) > MaxSpan(i)) {
        p.Off = Saturated(int64_t{p.On} + MaxSpan(i));
    }
}

// The mirror case holds Off: for that same relay, On 10 with Off 12 becomes On 5.
void TTestPlan::FitOnToOff(int32_t i) {
    TPData& p = Plan[i];
    if (Span(p) < MinSpan(i)) {
        p.On = Saturated(int64_t{p.Off} - MinSpan(i));
    } else if (Span(p) > MaxSpan(i)) {
        p.On = Saturated(int64_t{p.Off} - MaxSpan(i));
    }
}

void TTestPlan::ApplyRelayCount(int32_t count) {
    // Goes upward because each relay is fitted to the one before after that one was itself fitted.
    // If relay j - 1 runs 5..20 and relay j remembers 3..25, it becomes 6..19. A smaller count
    // skips the loop, so relays going out of use keep their times.
    for (int32_t j = std::max(PSCount, 1); j < std::min(count, kRelayCount); ++j) {
        const TPData& before = Plan[j - 1];
        TPData& p = Plan[j];
        if (before.On >= p.On) {
            p.On = Saturated(int64_t{before.On} + 1);
        }
        if (p.Off >= before.Off) {
            p.Off = Saturated(int64_t{before.Off} - 1);
        }
    }
    PSCount = count;
    SettingsDirty = true;
}

bool TTestPlan::CorrectionStep() {
    bool changed = false;
    if (Plan[0].On != 0) {
        // Relays in use all move by the same amount, which keeps their spans and nesting. A start
        // at 8 gives a shift of -4 and leaves 4 for the next call.
        const int32_t shift = RoundAway(-0.5 * Plan[0].On);
        for (int32_t i = 0; i < PSCount; ++i) {
            Plan[i].On = Saturated(int64_t{Plan[i].On} + shift);
            Plan[i].Off = Saturated(int64_t{Plan[i].Off} + shift);
        }
        SettingsDirty = true;
        changed = true;  // relay 0's start moves by at least a second
    }
    for (int32_t i = 0; i < PSCount; ++i) {
        const int64_t span = Span(Plan[i]);
        if (span > MaxSpan(i) || span < MinSpan(i)) {
            // Off may already sit at the 32-bit limit, where fitting cannot move it.
            const int32_t off = Plan[i].Off;
            FitOffToOn(i);
            changed = changed || Plan[i].Off != off;
            SettingsDirty = true;
        }
    }
    if (ViewSpanSecs != TargetSpanSecs()) {
        // Subtracting as double avoids 32-bit overflow. From 0 toward a target of 1800 the span
        // goes 900, 1350, 1575.
        ViewSpanSecs += RoundAway(0.5 * (static_cast<double>(TargetSpanSecs()) - ViewSpanSecs));
        changed = true;
    }
    return changed;
}

bool SamePlan(const TTestPlan& A, const TTestPlan& B) {
    if (A.RepeatCycleSecs != B.RepeatCycleSecs || A.CountdownTotalSecs != B.CountdownTotalSecs ||
        A.LogDivisor != B.LogDivisor || A.PSCount != B.PSCount || A.CustomerStr != B.CustomerStr ||
        A.RefNumStr != B.RefNumStr) {
        return false;
    }
    // The counts are already known to be equal, so A's bound serves B too. Names, colours and
    // relays out of use do not count as a difference.
    for (int32_t i = 0; i < A.PSCount && i < kRelayCount; ++i) {
        const TPData& X = A.Plan[i];
        const TPData& Y = B.Plan[i];
        if (X.On != Y.On || X.Off != Y.Off || X.TarV != Y.TarV || X.TolV != Y.TolV) {
            return false;
        }
    }
    return true;
}

}  // namespace quillon
