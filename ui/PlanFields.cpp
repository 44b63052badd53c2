/*
 * Applies typed texts to a test plan and answers each with a note: accepted, adjusted with what
 * was taken and why, or rejected with the plan left as it was. The setters judge a text by the
 * entry fields' rules, so a value given here ends up as the window would leave it. Order matters,
 * since the cycle is judged against relay 0's Off and the overall time against the cycle already
 * in the plan. SettlePlan then corrects the relays' edges without regard to the cycle,
 * CheckPlanRules judges the plan with it, and TPlanNotes gathers the notes.
 */
#include "ui/PlanFields.h"

namespace quillon {

namespace {

// The correction halves relay 0's distance from second 0 at each step: far fewer steps than
// this settle any plan, so more means it goes round in circles.
constexpr int kMostCorrectionSteps = 1000;

// A text the window's field would take but rewrite when it is left (a sign, a hexadecimal
// number, a time not as h:mm:ss) is taken as the rewritten text and told, as the field shows it.
constexpr const char* kTimeRule = "a time as h:mm:ss";
constexpr const char* kDecimalRule = "a whole number in plain decimal";

std::string Quoted(const std::string& Text) {
    return "\"" + Text + "\"";
}

TFieldNote Rejected(const std::string& Name, const std::string& Text, const std::string& Rule) {
    return {vdRejected, Name + " " + Quoted(Text) + ": " + Rule};
}

TFieldNote Adjusted(const std::string& Name, const std::string& Text, const std::string& Taken,
                    const std::string& Why) {
    return {vdAdjusted, Name + " " + Quoted(Text) + " taken as " + Taken + ": " + Why};
}

// The reference points into Plan, so it holds only as long as the plan does; i must be a valid
// index, as nothing checks it here.
const std::string& RelayName(const TTestPlan& Plan, int32_t i) {
    return Plan.Plan[static_cast<size_t>(i)].Name;
}

std::string Second(int32_t Secs) {
    return "second " + std::to_string(Secs);
}

}  // namespace

// Relay 0's Off must already be in the plan, because it sets the lower limit of the cycle. The
// text is read twice: ReadTimeText gives what was typed, JudgeCycle what is allowed, and a
// difference between the two means the cycle was raised.
TFieldNote SetCycleText(TTestPlan& Plan, const std::string& Name, const std::string& Text) {
    const TJudged<int32_t> Read = ReadTimeText(Text);
    if (Read.Verdict == vdRejected) {
        return Rejected(Name, Text, "not a time as h:mm:ss");
    }
    const TJudged<int32_t> Cycle = JudgeCycle(Text, Plan.Plan[0].Off);
    TFieldNote Note;
    if (Cycle.Value != Read.Value) {
        Note = Adjusted(Name, Text, NormalTimeText(Cycle.Value),
                        "a cycle lasts past " + RelayName(Plan, 0) + "'s opening at " +
                            Second(Plan.Plan[0].Off));
    } else if (Text != NormalTimeText(Cycle.Value)) {
        // The value stands and only its spelling differs: "0:01:30s" reads as 90 seconds, whose
        // normal text is "0:01:30".
        Note = Adjusted(Name, Text, NormalTimeText(Cycle.Value), kTimeRule);
    }
    Plan.RepeatCycleSecs = Cycle.Value;
    // Keeps the overall time from falling below the cycle. With an overall time of 300 seconds, a
    // cycle of 600 raises it to 600, and the note becomes an adjustment even when the cycle's own
    // text was fine. An earlier note is kept and this one joined to it with "; ".
    if (Cycle.Value > Plan.CountdownTotalSecs) {
        Plan.CountdownTotalSecs = Cycle.Value;
        Note.Verdict = vdAdjusted;
        Note.Note += (Note.Note.empty() ? Name + " " + Quoted(Text) + ": " : std::string("; ")) +
                     "the overall time raised to the cycle, " + NormalTimeText(Cycle.Value);
    }
    Plan.SettingsDirty = true;
    return Note;
}

// Judged against the cycle the plan holds now, so a new cycle has to be set first; otherwise the
// old one decides the lower limit.
TFieldNote SetOverallText(TTestPlan& Plan, const std::string& Name, const std::string& Text) {
    const TJudged<int32_t> Read = ReadTimeText(Text);
    if (Read.Verdict == vdRejected) {
        return Rejected(Name, Text, "not a time as h:mm:ss");
    }
    const TJudged<int32_t> Overall = JudgeOverall(Text, Plan.RepeatCycleSecs);
    TFieldNote Note;
    if (Overall.Value != Read.Value) {
        Note = Adjusted(Name, Text, NormalTimeText(Overall.Value),
                        "the overall time is never shorter than the cycle");
    } else if (Text != NormalTimeText(Overall.Value)) {
        Note = Adjusted(Name, Text, NormalTimeText(Overall.Value), kTimeRule);
    }
    Plan.CountdownTotalSecs = Overall.Value;
    Plan.SettingsDirty = true;
    return Note;
}

TFieldNote SetLogEveryText(TTestPlan& Plan, const std::string& Name, const std::string& Text) {
    const TJudged<int32_t> Divisor = JudgeLogDivisor(Text);
    if (Divisor.Verdict == vdRejected) {
        return Rejected(Name, Text, "not a whole number of cycles");
    }
    Plan.LogDivisor = Divisor.Value;
    Plan.SettingsDirty = true;
    if (Divisor.Verdict == vdAdjusted) {
        return Adjusted(Name, Text, std::to_string(Divisor.Value), "a row every 1 to 100 cycles");
    }
    // The judge can accept a number that is not in plain decimal, so the spelling is compared
    // here: "+5" taken as 5 is told as an adjustment.
    if (Text != std::to_string(Divisor.Value)) {
        return Adjusted(Name, Text, std::to_string(Divisor.Value), kDecimalRule);
    }
    return {};
}

TFieldNote SetRelayCountText(TTestPlan& Plan, const std::string& Name, const std::string& Text) {
    const TJudged<int32_t> Count = JudgeRelayCount(Text, Plan.PSMAX);
    if (Count.Verdict == vdRejected) {
        return Rejected(Name, Text, "not a whole number of relays");
    }
    Plan.ApplyRelayCount(Count.Value);
    if (Count.Verdict != vdAdjusted) {
        return {};
    }
    // For relay counts the verdict "adjusted" covers both an odd spelling and a number out of
    // range, so the text is read again to tell which. "+3" gives 3, equal to the count taken, and
    // is a matter of spelling; a different number was out of range. The starting 0 can't match a
    // count, as counts begin at 1.
    int32_t Given = 0;
    StrictStrToInt(Text, Given);
    if (Given == Count.Value) {
        return Adjusted(Name, Text, std::to_string(Count.Value), kDecimalRule);
    }
    return Adjusted(Name, Text, std::to_string(Count.Value),
                    "this bench offers 1 to " + std::to_string(Plan.PSMAX) +
                        " relays (PSMAX in Quillon_6.ini)");
}

// Relay indexes the plan directly, so the caller must pass a valid one.
TFieldNote SetVoltageText(TTestPlan& Plan, const std::string& Name, int32_t Relay, TVoltKind Kind,
                          const std::string& Text) {
    const TJudged<double> Volts = JudgeVoltage(Text, Kind);
    if (Volts.Verdict == vdRejected) {
        return Rejected(Name, Text,
                        Kind == vkTarget ? "not a number from -30 to 30 (volts)"
                                         : "not a number from 0.01 to 30 (volts)");
    }
    // As leaving the field leaves it: the value of its normal text.
    const std::string Normal = NormalVoltageText(Volts.Value);
    // The plan gets the value of the rounded text, not the number typed: "1.234" becomes "1.23"
    // and 1.23 is stored, so the stored value and the shown text agree. Starting from the judged
    // value leaves something usable if the text could not be read back.
    double Taken = Volts.Value;
    StrictStrToFloat(Normal, Taken);
    TPData& Data = Plan.Plan[static_cast<size_t>(Relay)];
    (Kind == vkTarget ? Data.TarV : Data.TolV) = Taken;
    Plan.SettingsDirty = true;
    if (Volts.Verdict == vdAdjusted) {
        return Adjusted(Name, Text, Normal, "volts to two decimals");
    }
    return {};
}

// Text must not be the same string as Setting, since the cut is found by comparing the two after
// Setting is overwritten.
TFieldNote SetLimitedText(std::string& Setting, const std::string& Name, const std::string& Text) {
    Setting = LimitedText(Text);
    if (Setting != Text) {
        return Adjusted(Name, Text, Quoted(Setting),
                        "at most " + std::to_string(kMaxTextLength) + " characters");
    }
    return {};
}

// Works on the plan in place but keeps a copy, both to undo everything on a fault and to tell
// which relays moved.
TFieldNote SettlePlan(TTestPlan& Plan, const std::string& Name) {
    const TTestPlan Before = Plan;
    Plan.ViewSpanSecs = Plan.TargetSpanSecs();
    // Stops when the plan is valid, when a step reports nothing more to do, or at the step limit.
    // None of these is taken as success: PlanFault below decides.
    for (int Step = 0; Step < kMostCorrectionSteps && Plan.PlanState() != psValid; ++Step) {
        if (!Plan.CorrectionStep()) {
            break;
        }
    }
    // The cycle is lifted out of the way on a copy, so only the relays' edges are judged here and
    // Plan keeps its real cycle.
    TTestPlan Unbounded = Plan;
    Unbounded.RepeatCycleSecs = INT32_MAX;
    Unbounded.ViewSpanSecs = Unbounded.TargetSpanSecs();
    if (const std::string Fault = PlanFault(Unbounded); !Fault.empty()) {
        Plan = Before;
        return {vdRejected, Name + ": " + Fault};
    }
    std::string Moved;
    for (int32_t i = 0; i < Plan.PSCount; ++i) {
        const TPData& Was = Before.Plan[static_cast<size_t>(i)];
        const TPData& Now = Plan.Plan[static_cast<size_t>(i)];
        if (Was.On != Now.On || Was.Off != Now.Off) {
            Moved += std::string(Moved.empty() ? "" : ", ") + Now.Name + " on " +
                     std::to_string(Was.On) + " off " + std::to_string(Was.Off) + " to on " +
                     std::to_string(Now.On) + " off " + std::to_string(Now.Off);
        }
    }
    if (Moved.empty()) {
        return {};
    }
    return {vdAdjusted, Name +
                            " moved by the plan's correction (the first relay closes at "
                            "second 0, each relay's time closed fits the relays nested in "
                            "it): " +
                            Moved};
}

TFieldNote CheckPlanRules(const TTestPlan& Plan) {
    const std::string Fault = PlanFault(Plan);
    return Fault.empty() ? TFieldNote{} : TFieldNote{vdRejected, "the plan check: " + Fault};
}

// Gives the first broken rule as a text, or an empty one when all hold. Relay 0 must close at
// second 0 and open within the cycle, and each later relay must lie strictly inside the one
// before, so the cycle needs checking against relay 0 alone.
std::string PlanFault(const TTestPlan& Plan) {
    const TPData& First = Plan.Plan[0];
    if (First.On != 0) {
        return First.Name + " closes at " + Second(First.On) + "; the first relay closes at " +
               Second(0);
    }
    if (First.Off >= Plan.RepeatCycleSecs) {
        return First.Name + " opens at " + Second(First.Off) + ", not within the cycle of " +
               NormalTimeText(Plan.RepeatCycleSecs);
    }
    for (int32_t i = 0; i < Plan.PSCount; ++i) {
        const TPData& Relay = Plan.Plan[static_cast<size_t>(i)];
        // Widened before subtracting, because edges far apart overflow 32 bits: 2,000,000,000
        // minus -2,000,000,000 is 4,000,000,000.
        const int64_t Span = int64_t{Relay.Off} - Relay.On;
        if (Span < 1) {
            return Relay.Name + " opens at " + Second(Relay.Off) + ", not after it closes at " +
                   Second(Relay.On);
        }
        // The last relay is left out. With two or more relays it is nested in one already held to
        // the limit, so it is at least 2 seconds shorter; a single relay is bounded by the cycle
        // alone.
        if (i + 1 < Plan.PSCount && Span > kMaxSpanSecs) {
            return Relay.Name + " is closed " + std::to_string(Span) + " seconds, more than " +
                   std::to_string(kMaxSpanSecs);
        }
        if (i + 1 == Plan.PSCount) {
            break;
        }
        // Both edges must be strictly inside: within a relay closed from 0 to 10, one from 2 to 8
        // passes, while 2 to 10 fails on its opening.
        const TPData& Next = Plan.Plan[static_cast<size_t>(i) + 1];
        if (Next.On <= Relay.On) {
            return Next.Name + " closes at " + Second(Next.On) + ", not after " + Relay.Name +
                   " closes at " + Second(Relay.On) + ": each relay closes after the one before";
        }
        if (Next.Off >= Relay.Off) {
            return Next.Name + " opens at " + Second(Next.Off) + ", not before " + Relay.Name +
                   " opens at " + Second(Relay.Off) + ": each relay opens before the one before";
        }
    }
    return "";
}

// Keeps the first rejection and drops later ones, but goes on collecting adjustments. Once
// anything was rejected the answer stays false, even for an accepted note. Rejected and Adjusted
// are the fields here, hiding the functions of the same names above.
bool TPlanNotes::Take(const TFieldNote& Note) {
    if (Note.Verdict == vdRejected) {
        if (Rejected.empty()) {
            Rejected = Note.Note;
        }
        return false;
    }
    if (Note.Verdict == vdAdjusted) {
        Adjusted.push_back(Note.Note);
    }
    return Rejected.empty();
}

}  // namespace quillon
