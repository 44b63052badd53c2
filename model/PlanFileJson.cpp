/*
 * Builds the plan's JSON in one pass: first the array of relays in use, then the object around it,
 * which takes over the array by move. PSCount must not exceed the size of the relay array.
 */
#include "model/PlanFileJson.h"

#include "support/TheseUtils.h"

namespace quillon {

TJson PlanFileJson(const TTestPlan& Plan) {
    TJson Relays = TJson::Array();
    for (int32_t i = 0; i < Plan.PSCount; ++i) {
        const TPData& Relay = Plan.Plan[static_cast<size_t>(i)];
        Relays.Add(TJson::Object()
                       .Set("Relay", Relay.Name)
                       .Set("On", Relay.On)
                       .Set("Off", Relay.Off)
                       .Set("TarV", Relay.TarV)
                       .Set("TolV", Relay.TolV));
    }
    // Cycle and Overall go out as text, each relay's On and Off as plain seconds.
    return TJson::Object()
        .Set("Format", kPlanFileFormat)
        .Set("Version", kPlanFileVersion)
        .Set("Cycle", SecsToStr(Plan.RepeatCycleSecs, sfFull))
        .Set("Overall", SecsToStr(Plan.CountdownTotalSecs, sfFull))
        .Set("LogEvery", Plan.LogDivisor)
        .Set("Customer", Plan.CustomerStr)
        .Set("Reference", Plan.RefNumStr)
        .Set("Relays", std::move(Relays));
}

}  // namespace quillon
