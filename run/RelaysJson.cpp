/*
 * Builds one JSON object for each relay in use from the plan, the readings and the relay word. The
 * verdict on a reading is left to FaultWord, so no second test of the limits stands here.
 */
#include "run/RelaysJson.h"

#include <string>

#include "run/RelayWords.h"

namespace quillon {

namespace {

bool Closed(int32_t RelayOut, int32_t i) {
    return (RelayOut & (1 << i)) == 0;
}

}  // namespace

const char* ReadingVerdict(const TTestPlan& Plan, const std::array<double, kChannelCount>& Readings,
                           int32_t i) {
    // Only bit i is clear, so FaultWord judges relay i alone, whether or not it is closed at the
    // moment: for i = 2 the word is 0xFFFB.
    const uint16_t Word = static_cast<uint16_t>(~(1u << i));
    if (FaultWord(Plan, Readings, Word) == 0) {
        return "ok";
    }
    // A reading that is not a number compares false here and comes out as "low".
    return Readings[static_cast<size_t>(i)] > Plan.Plan[static_cast<size_t>(i)].TarV ? "high"
                                                                                     : "low";
}

TJson RelaysJson(const TTestPlan& Plan, const std::array<double, kChannelCount>& Readings,
                 bool Measured, int32_t RelayOut) {
    TJson Relays = TJson::Array();
    for (int32_t i = 0; i < Plan.PSCount; ++i) {
        const TPData& Relay = Plan.Plan[static_cast<size_t>(i)];
        TJson Item = TJson::Object().Set("Relay", Relay.Name).Set("Closed", Closed(RelayOut, i));
        Item.Set("Volts", Measured ? TJson(Readings[static_cast<size_t>(i)]) : TJson());
        Item.Set("TarV", Relay.TarV).Set("TolV", Relay.TolV);
        Item.Set("Within", Closed(RelayOut, i) && Measured
                               ? TJson(std::string(ReadingVerdict(Plan, Readings, i)) == "ok")
                               : TJson());
        Relays.Add(std::move(Item));
    }
    return Relays;
}

}  // namespace quillon
