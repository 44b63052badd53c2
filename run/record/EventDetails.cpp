/*
 * Puts a run's plan, state and readings into the one-line texts that tell of its events. Each
 * function builds its text from its arguments alone and keeps nothing between calls, so no order
 * of calls is needed. Relay words are told through ClosedRelaysText, on which both the text for a
 * changed word and the one for relays that may still be closed are built. Customer and reference
 * texts go through FileText before they are put in quotes.
 */
#include "run/record/EventDetails.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/FileText.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

std::string Volts(double V) {
    return FloatToDecStr(2, V) + "V";
}

// "0xFC (PS1, PS2 closed)", or "0xFF (all open)".
std::string RelayWordText(const TTestPlan& Plan, int32_t Word) {
    char Hex[16];
    // Only the low 16 bits are shown, so a Word of -1 prints as 0xFFFF and not as eight digits. At
    // least two digits are written: 5 gives 0x05.
    std::snprintf(Hex, sizeof Hex, "0x%.2X", static_cast<unsigned>(Word & 0xFFFF));
    const std::string Closed = ClosedRelaysText(Plan, Word);
    return std::string(Hex) + (Closed.empty() ? " (all open)" : " (" + Closed + " closed)");
}

}  // namespace

std::string StartedDetail(const TTestPlan& Plan) {
    return "Cycle " + SecsToStr(Plan.RepeatCycleSecs, sfFull) + ", overall " +
           SecsToStr(Plan.CountdownTotalSecs, sfFull) + ", " + std::to_string(Plan.PSCount) +
           (Plan.PSCount == 1 ? " relay" : " relays") + ", customer \"" +
           FileText(Plan.CustomerStr) + "\", reference \"" + FileText(Plan.RefNumStr) + "\"";
}

std::string ResumedDetail(const TTestPlan& Plan, const TRunState& Run) {
    // Part seconds are dropped, not rounded: 59.9 is told as 59 seconds, so the text never runs
    // ahead of the run.
    return "Run time " + SecsToStr(static_cast<int32_t>(std::floor(Run.OverallSecs)), sfFull) +
           " of " + SecsToStr(Plan.CountdownTotalSecs, sfFull) + ", after cycle " +
           std::to_string(Run.CyclesDone);
}

std::string RelayFaultDetail(const TTestPlan& Plan,
                             const std::array<double, kChannelCount>& Readings, int32_t Relay) {
    // Relay counts from 0 and picks from both the plan and the readings without a check, so the
    // caller must keep it within both.
    const TPData& P = Plan.Plan[Relay];
    return P.Name + ", expected " + Volts(P.TarV) + ", got " + Volts(Readings[Relay]) +
           ", limits " + Volts(P.TarV - P.TolV) + " to " + Volts(P.TarV + P.TolV);
}

std::string RelaysOpenedDetail(const TTestPlan& Plan, int32_t Before, int32_t After) {
    return "Relay word " + RelayWordText(Plan, Before) + " to " + RelayWordText(Plan, After);
}

std::string EndedDetail(int32_t CountdownTotalSecs, int32_t LogRows) {
    return "Overall time " + SecsToStr(CountdownTotalSecs, sfFull) + ", " +
           std::to_string(LogRows) + (LogRows == 1 ? " log row" : " log rows");
}

std::string ClosedRelaysText(const TTestPlan& Plan, int32_t Word) {
    std::string Closed;
    for (int32_t i = 0; i < kRelayCount; ++i) {
        // A clear bit means closed: 0xFC ends in the bits 00, so the first two relays are listed.
        // The loop covers kRelayCount relays and not just the plan's PSCount, so a closed relay
        // beyond the plan is named too.
        if ((Word & (1 << i)) == 0) {
            Closed += (Closed.empty() ? "" : ", ") + Plan.Plan[i].Name;
        }
    }
    return Closed;
}

std::string RelaysMayBeClosedDetail(const TTestPlan& Plan, int32_t Word, int64_t Secs,
                                    const std::string& Error) {
    const std::string Closed = ClosedRelaysText(Plan, Word);
    // ClosedRelaysText puts a comma between names, so a comma tells that there are several. This
    // relies on relay names having none of their own.
    const bool One = Closed.find(',') == std::string::npos;
    return Closed + " may still be closed: the relay board has refused to open " +
           (One ? "it" : "them") + " for " +
           SecsToStr(static_cast<int32_t>(std::min<int64_t>(Secs, INT32_MAX)), sfFull) + " (" +
           Error + ")";
}

std::string MissedSwitchesDetail(int64_t Missed) {
    return std::to_string(Missed) + (Missed == 1 ? " relay switch" : " relay switches") +
           " of the plan never reached the relay board";
}

std::string TareDetail(double BeforeV, double AfterV) {
    // The raw offset is a fraction of a volt: six decimals keep what the board resolves.
    return "A/D offset " + FloatToDecStr(6, BeforeV) + "V to " + FloatToDecStr(6, AfterV) + "V";
}

std::string TextsChangedDetail(const std::string& CustomerBefore, const std::string& RefNumBefore,
                               const std::string& CustomerAfter, const std::string& RefNumAfter) {
    std::string Detail;
    if (CustomerBefore != CustomerAfter) {
        Detail =
            "Customer \"" + FileText(CustomerBefore) + "\" to \"" + FileText(CustomerAfter) + "\"";
    }
    if (RefNumBefore != RefNumAfter) {
        // The reference part opens the text when the customer stayed the same, and otherwise goes
        // on after it, hence the two spellings.
        Detail += Detail.empty() ? "Reference" : ", reference";
        Detail += " \"" + FileText(RefNumBefore) + "\" to \"" + FileText(RefNumAfter) + "\"";
    }
    return Detail;
}

std::string DetectedDetail(const std::string& DetectLabel) {
    std::string Detail;
    size_t Start = 0;
    for (;;) {
        const size_t End = DetectLabel.find("\r\n", Start);
        if (!Detail.empty()) {
            // A line ending in a colon is a heading and takes only a space: "Detected:", "Relays @
            // 0" and "NO A/D" become "Detected: Relays @ 0, NO A/D".
            Detail += Detail.back() == ':' ? " " : ", ";
        }
        // For the last line End is npos; the length is then more than what is left, and substr
        // stops at the end of the text.
        Detail += DetectLabel.substr(Start, End - Start);
        if (End == std::string::npos) {
            return Detail;
        }
        Start = End + 2;
    }
}

}  // namespace quillon
