#pragma once

// The entry fields' rules applied to texts from elsewhere (a command line, a plan file): each
// value is judged as its field in the window judges it and applied as leaving that field
// would leave it, and the plan is settled by the correction and judged by the plan check. What
// was adjusted, and what was rejected, is told in words that name the field and the rule.

#include <cstdint>
#include <string>
#include <vector>

#include "model/TestPlan.h"
#include "support/TheseUtils.h"
#include "ui/EntryFields.h"

namespace quillon {

// What became of one value: taken as given; adjusted, Note saying to what and why; rejected,
// Note naming the field and the rule, the plan left as it was.
struct TFieldNote {
    TVerdict Verdict = vdAccepted;
    std::string Note;
};

// Each sets one setting of Plan from Text, naming the field Name in its note. A cycle longer
// than the overall time raises the overall time, as in the window.
TFieldNote SetCycleText(TTestPlan& Plan, const std::string& Name, const std::string& Text);
TFieldNote SetOverallText(TTestPlan& Plan, const std::string& Name, const std::string& Text);
TFieldNote SetLogEveryText(TTestPlan& Plan, const std::string& Name, const std::string& Text);
TFieldNote SetRelayCountText(TTestPlan& Plan, const std::string& Name, const std::string& Text);
TFieldNote SetVoltageText(TTestPlan& Plan, const std::string& Name, int32_t Relay, TVoltKind Kind,
                          const std::string& Text);
// The customer or reference text.
TFieldNote SetLimitedText(std::string& Setting, const std::string& Name, const std::string& Text);

// Settles the relays' times as the window does after a change: the diagram's span taken as
// arrived, then the correction until it changes nothing. Adjusted when it moved a relay's
// times; rejected, with the first rule broken, when the relays still break one. The cycle is
// judged after the relays, against where they open.
TFieldNote SettlePlan(TTestPlan& Plan, const std::string& Name);

// The plan check once every value is in: rejected with the first rule Plan breaks.
TFieldNote CheckPlanRules(const TTestPlan& Plan);

// The first rule of the plan check that Plan breaks, in words; empty when it passes.
std::string PlanFault(const TTestPlan& Plan);

// The notes of several values: every adjustment, and the first rejection.
struct TPlanNotes {
    std::vector<std::string> Adjusted;
    std::string Rejected;
    // Keeps Note; false once a value was rejected.
    bool Take(const TFieldNote& Note);
};

}  // namespace quillon
