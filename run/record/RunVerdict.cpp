/*
 * Turns a finished run's report into a verdict with its reason in words. It first collects
 * failures: halts, then relays beyond their band, then missed switches. Any failure decides the
 * verdict at once, with all of them joined into the reason. Only a run without failures is judged
 * by how it ended.
 */
#include "run/record/RunVerdict.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "run/record/EventDetails.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

// Three places always, as the report's tables have them.
std::string VoltsText(double Value) {
    char Text[48];
    std::snprintf(Text, sizeof Text, "%.3f V", Value);
    return Text;
}

// A relay whose lowest or highest reading lay beyond its band, in words; empty when none did.
std::string OutOfBand(const TPData& Relay, const TReadingStats& Stats) {
    // Without readings Min and Max are still 0, which would pass for a measured 0 V.
    if (Stats.Count == 0) {
        return "";
    }
    // A reading exactly on a limit has margin 0 and is within the band. With TarV 5, TolV 0.25 and
    // a lowest reading of 4.7 the margin is -0.05, told as "read 4.700 V, outside 4.750 V to 5.250
    // V".
    const bool Low = LowMargin(Relay, Stats) < 0;
    const bool High = HighMargin(Relay, Stats) < 0;
    if (!Low && !High) {
        return "";
    }
    std::string Text = Relay.Name + " read " + (Low ? VoltsText(Stats.Min) : "") +
                       (Low && High ? " and " : "") + (High ? VoltsText(Stats.Max) : "") +
                       ", outside " + VoltsText(Relay.TarV - Relay.TolV) + " to " +
                       VoltsText(Relay.TarV + Relay.TolV);
    return Text;
}

std::string Joined(const std::vector<std::string>& Parts) {
    std::string Text;
    for (const std::string& Part : Parts) {
        Text += (Text.empty() ? "" : "; ") + Part;
    }
    return Text;
}

}  // namespace

const char* VerdictWord(TRunVerdictKind Kind) {
    switch (Kind) {
        case rvPass:
            return "PASS";
        case rvFail:
            return "FAIL";
        case rvIncomplete:
            return "INCOMPLETE";
    }
    return "";
}

TRunVerdict RunVerdict(const TRunReport& Report) {
    std::vector<std::string> Failures;
    int64_t Halts = 0;
    const TRunEvent* FirstHalt = nullptr;
    for (const TRunEvent& Event : Report.Tally.Events) {
        if (Event.Kind == reHalted) {
            // Keeps the earliest halt in the list, whose time and detail stand for all of them in
            // the reason.
            FirstHalt = FirstHalt != nullptr ? FirstHalt : &Event;
            ++Halts;
        }
    }
    if (FirstHalt != nullptr) {
        std::string Text =
            Halts == 1 ? "halted once" : "halted " + std::to_string(Halts) + " times";
        if (FirstHalt->RunSecs) {
            Text += std::string(Halts == 1 ? "" : ", first") + " at run time " +
                    SecsToStr(*FirstHalt->RunSecs, sfFull);
        }
        Failures.push_back(Text + (FirstHalt->Detail.empty() ? "" : ": " + FirstHalt->Detail));
    } else if (Report.Ending == rnAtHalt) {
        // The halt itself may be among the events left out of a long run's report.
        Failures.push_back("halted");
    }
    // Only the first PSCount relays are judged; the same index picks a relay's plan and its
    // statistics.
    for (int32_t i = 0; i < Report.Plan.PSCount; ++i) {
        if (std::string Text = OutOfBand(Report.Plan.Plan[i], Report.Tally.Stats[i]);
            !Text.empty()) {
            Failures.push_back(std::move(Text));
        }
    }
    if (Report.Tally.MissedSwitches > 0) {
        Failures.push_back(MissedSwitchesDetail(Report.Tally.MissedSwitches));
    }
    if (!Failures.empty()) {
        std::string Reason = Joined(Failures);
        // The reason may begin with a relay's name, and toupper is undefined for a negative char,
        // hence the cast to unsigned char.
        Reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(Reason[0])));
        return {rvFail, Reason};
    }
    // Rounded down, so 59.9 seconds reads as 59 and the text claims no second the run did not
    // complete.
    const std::string At = " at run time " +
                           SecsToStr(static_cast<int32_t>(std::floor(Report.RunSecs)), sfFull) +
                           " of " + SecsToStr(Report.Plan.CountdownTotalSecs, sfFull);
    switch (Report.Ending) {
        case rnByTime:
            return {rvPass, "Ran its overall time of " +
                                SecsToStr(Report.Plan.CountdownTotalSecs, sfFull) +
                                " without a halt, every relay within its band"};
        case rnByOperator:
        case rnByOperatorWhileHalted:
            return {rvIncomplete, "Ended early by the operator" + At};
        case rnDiscarded:
            return {rvIncomplete, "Discarded after an interruption" + At};
        // An end at a halt has already put an entry in Failures and returned above, so this case
        // only completes the switch.
        case rnAtHalt:
            break;
    }
    return {rvFail, "halted"};
}

}  // namespace quillon
