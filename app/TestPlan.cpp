/*
 * Builds the default relay plan, judges a plan, and pulls one back within its rules. The relays in
 * use nest: the first goes on at 0, and each later one goes on after and off before the one ahead
 * of it. PlanState only reads; the Fit methods and CorrectionStep change the plan in place.
 */
#include "app/TestPlan.h"

#include "support/TheseUtils.h"

namespace quillon {

std::array<TPData, kRelayCount> TTestPlan::DefaultPlan() {
    static constexpr std::array<TColor, kRelayCount> kColors = {
        0xFFC000, 0xFF00FF, 0x00C0FF, 0xA0A0A0, 0x3030FF, 0x30C030, 0xFF3030, 0x80FFF0};
    std::array<TPData, kRelayCount> plan;
    for (int32_t i = 0; i < kRelayCount; ++i) {
        // The times nest as PlanState asks: 0 and 16 for the first relay, 1 and 15 for the second.
        plan[i] = TPData{i, 16 - i, "PS" + std::to_string(i + 1), kColors[i], 5.0, 0.1};
    }
    return plan;
}

// 2 is a broken rule, 1 a valid plan whose view span is not yet at its target, 0 a settled one.
uint8_t TTestPlan::PlanState() const {
    if (Plan[0].On != 0 || Plan[0].Off >= RepeatCycleSecs) {
        return 2;
    }
    for (int32_t i = 0; i + 1 < PSCount; ++i) {
        const TPData& p = Plan[i];
        const TPData& next = Plan[i + 1];
        if (p.On >= next.On || p.Off <= next.Off || p.Off - p.On > kMaxSpanSecs ||
            p.Off - p.On < 1) {
            return 2;
        }
    }
    const TPData& last = Plan[PSCount - 1];
    if (last.Off - last.On < 1) {
        return 2;
    }
    return TargetSpanSecs() == ViewSpanSecs ? 0 : 1;
}

// On stays and Off gives way: with a least span of 3, On 4 and Off 5 become 4 and 7. FitOnToOff
// holds Off instead.
void TTestPlan::FitOffToOn(int32_t i) {
    TPData& p = Plan[i];
    const int32_t span = p.Off - p.On;
    if (span < MinSpan(i)) {
        p.Off = p.On + MinSpan(i);
    } else if (span > MaxSpan(i)) {
        p.Off = p.On + MaxSpan(i);
    }
}

void TTestPlan::FitOnToOff(int32_t i) {
    TPData& p = Plan[i];
    const int32_t span = p.Off - p.On;
    if (span < MinSpan(i)) {
        p.On = p.Off - MinSpan(i);
    } else if (span > MaxSpan(i)) {
        p.On = p.Off - MaxSpan(i);
    }
}

void TTestPlan::CorrectionStep() {
    if (Plan[0].On != 0) {
        // Half the way back to 0 per call: On 4 gives a shift of -2. On and Off move together, so
        // no span changes here.
        const int32_t shift = RoundAway(-0.5 * Plan[0].On);
        for (int32_t i = 0; i < PSCount; ++i) {
            Plan[i].On += shift;
            Plan[i].Off += shift;
        }
        SettingsDirty = true;
    }
    for (int32_t i = 0; i < PSCount; ++i) {
        TPData& p = Plan[i];
        const int32_t span = p.Off - p.On;
        if (span > MaxSpan(i)) {
            p.Off = p.On + MaxSpan(i);
            SettingsDirty = true;
        } else if (span < MinSpan(i)) {
            p.Off = p.On + MinSpan(i);
            SettingsDirty = true;
        }
    }
    if (ViewSpanSecs != TargetSpanSecs()) {
        // Also by halves, 20 towards 28 giving 24, but without marking the settings dirty.
        ViewSpanSecs += RoundAway(0.5 * (double{TargetSpanSecs()} - ViewSpanSecs));
    }
}

}  // namespace quillon
