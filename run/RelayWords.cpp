/*
 * Turns plan times, readings and library codes into the relay words and report texts of a run. In
 * a relay word a clear bit is a closed relay, while in a fault word a set bit is a faulty one, so
 * the word from WantedRelayWord goes into FaultWord as it is, and the result into FaultText.
 * Nothing here keeps state or writes to a device; RecoveryStepWord is meant to be asked again
 * after each write, until it has no step left.
 */
#include "run/RelayWords.h"

#include <cmath>
#include <limits>

#include "support/TheseUtils.h"

namespace quillon {

uint16_t WantedRelayWord(const TTestPlan& plan, double cycleSecs) {
    uint16_t word = kAllRelaysOpen;
    for (int32_t i = 0; i < plan.PSCount; ++i) {
        const TPData& p = plan.Plan[i];
        if (p.On <= cycleSecs && cycleSecs <= p.Off) {
            // Relays 0 and 2 closed turn the low bits 11111111 into 11111010.
            word &= static_cast<uint16_t>(~(1u << i));
        }
    }
    return word;
}

uint16_t FaultWord(const TTestPlan& plan, const std::array<double, kChannelCount>& readings,
                   uint16_t wanted) {
    uint16_t faults = 0;
    for (int32_t i = 0; i < plan.PSCount; ++i) {
        const bool closed = (wanted & (1u << i)) == 0;
        // Written so that anything not a number fails: a comparison with NaN is never true.
        const bool within = std::isfinite(readings[i]) &&
                            std::fabs(readings[i] - plan.Plan[i].TarV) <= plan.Plan[i].TolV;
        if (closed && !within) {
            faults |= static_cast<uint16_t>(1u << i);
        }
    }
    return faults;
}

std::string FaultText(const TTestPlan& plan, const std::array<double, kChannelCount>& readings,
                      uint16_t faults) {
    std::string text;
    for (int32_t i = 0; i < kRelayCount; ++i) {
        if ((faults & (1u << i)) == 0) {
            continue;
        }
        if (!text.empty()) {
            // Closes the entry before this one; the last entry's V comes from the return below, so
            // faults needs at least one bit set.
            text += "V; ";
        }
        text += plan.Plan[i].Name + ", expected " + FloatToDecStr(2, plan.Plan[i].TarV) +
                "V, got " + FloatToDecStr(2, readings[i]);
    }
    return text + "V. Click Reset or Resume to clear this fault.";
}

std::optional<uint16_t> RecoveryStepWord(int32_t relayOut, int32_t relayGoal) {
    const uint32_t differs = static_cast<uint32_t>(relayOut ^ relayGoal) & 0xFFFF;
    // From 11111010 to all open, bits 0 and 2 differ: the first call gives 11111110, the next
    // 11111111, and the one after that none.
    for (int32_t n = kRelayCount - 1; n >= 0; --n) {
        if ((differs & (1u << n)) != 0) {
            return static_cast<uint16_t>((static_cast<uint32_t>(relayOut) & 0xFFFF) ^ (1u << n));
        }
    }
    return std::nullopt;
}

std::string RelayWriteErrorText(uint32_t code) {
    return "Error " + std::to_string(code) + " writing to relays(will retry).";
}

std::string ADReadErrorText(uint32_t code) {
    return "Error " + std::to_string(code) + " reading from A/D (will retry).";
}

std::string ADNotAnsweringText(uint32_t code) {
    return "A/D not answering: Error " + std::to_string(code) + " reading from A/D.";
}

std::string ADFaultText(uint32_t code) {
    return ADNotAnsweringText(code) + " Click Reset or Resume to clear this fault.";
}

std::string WithoutLastLine(const std::string& text) {
    // Positions count from 1, and 0 means no carriage return. After "Stopped." it is at 9, so 8
    // characters stay and the carriage return goes too.
    const int32_t cut = LastCharPos('\r', text, std::numeric_limits<int32_t>::max());
    return cut == 0 ? text : text.substr(0, static_cast<size_t>(cut - 1));
}

std::string CompletedText(int32_t CyclesDone) {
    return std::to_string(CyclesDone) + " Cycles Completed";
}

}  // namespace quillon
