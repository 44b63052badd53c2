/*
 * Decides at each request whether the timing table needs new texts. Request first settles which
 * readings count, holding them in Readings_ between refreshes, then reduces plan and readings to a
 * TTableInputs and compares that with the last one handed out. Only a difference leads to
 * TimingTableTexts.
 */
#include "ui/TableFeed.h"

#include <algorithm>

namespace quillon {

TTableInputs TableInputs(const TTestPlan& plan, bool runActive, const TMeasuredVolts& readings) {
    TTableInputs inputs;
    inputs.PSCount = std::clamp(plan.PSCount, 0, kRelayCount);
    inputs.RepeatCycleSecs = plan.RepeatCycleSecs;
    inputs.RunActive = runActive;
    for (int32_t i = 0; i < inputs.PSCount; ++i) {
        inputs.Edges[i] = {plan.Plan[i].On, plan.Plan[i].Off};
    }
    // Readings kept from an ended run are left out here, so they cannot make an idle table look
    // changed.
    if (runActive && readings) {
        inputs.Readings.emplace();
        for (int32_t i = 0; i < inputs.PSCount; ++i) {
            (*inputs.Readings)[i] = (*readings)[i];
        }
    }
    return inputs;
}

std::optional<TTableTexts> TTableFeed::Request(const TTestPlan& plan, bool runActive, bool halted,
                                               const TMeasuredVolts& readings, int64_t now,
                                               const QLocale& locale) {
    if (!runActive) {
        // Any counter value reaches this, so the next run's first request takes its readings at
        // once.
        ReadingsDue_ = INT64_MIN;
    } else if (now >= ReadingsDue_ || halted != Halted_) {
        Readings_ = readings;
        Halted_ = halted;
        ReadingsDue_ = now + RefreshTicks_;
    }
    TTableInputs inputs = TableInputs(plan, runActive, Readings_);
    // Handed_ is empty before the first request, which therefore yields texts.
    if (inputs == Handed_) {
        return std::nullopt;
    }
    Handed_ = std::move(inputs);
    return TimingTableTexts(plan, runActive, Readings_, locale);
}

}  // namespace quillon
