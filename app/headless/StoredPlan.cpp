/*
 * Builds the plan a run uses: LoadStoredPlan from the INI file and the settings store,
 * ApplyStartOptions by laying the command line's values over a plan. Both pass values through the
 * shared field rules, settle the plan, then check it as a whole. What was adjusted or refused
 * gathers in a TPlanNotes, which the caller must read before using the plan.
 */
#include "app/headless/StoredPlan.h"

namespace quillon {

namespace {

// Takes what the settings load tells the window: the relay count through its field's rule, the
// window's place as it is.
class TSettingsReader final : public TSettingsWindow {
  public:
    TSettingsReader(TTestPlan& Plan, TWindowPlace& Place, TPlanNotes& Notes)
        : Plan_(Plan), Place_(Place), Notes_(Notes) {}

    void SetRelaysText(const std::string& Text) override {
        Notes_.Take(SetRelayCountText(Plan_, "The stored PSCount", Text));
    }
    void SetClientWidth(int32_t Width) override { Place_.ClientWidth = Width; }
    void SetClientHeight(int32_t Height) override { Place_.ClientHeight = Height; }
    void SetLeft(int32_t Left) override { Place_.Left = Left; }
    void SetTop(int32_t Top) override { Place_.Top = Top; }

  private:
    TTestPlan& Plan_;
    TWindowPlace& Place_;
    TPlanNotes& Notes_;
};

}  // namespace

TStoredPlan LoadStoredPlan(const std::vector<TIniEntry>& Ini, TRegistryStore& Store) {
    TStoredPlan Stored;
    // Comes first because the stored relay count is judged against the plan as it stands by then.
    ApplyIniSettings(Ini, Stored.Plan);
    // The reader writes straight into Stored through references, so Stored must stay in place
    // while the settings load.
    TSettingsReader Reader(Stored.Plan, Stored.Place, Stored.Notes);
    LoadRegistrySettings(Store, Stored.Plan, Reader);
    // The whole plan is checked only if settling was accepted.
    if (Stored.Notes.Take(SettlePlan(Stored.Plan, "The stored plan's relays"))) {
        Stored.Notes.Take(CheckPlanRules(Stored.Plan));
    }
    Stored.Plan.ViewSpanSecs = Stored.Plan.TargetSpanSecs();
    return Stored;
}

TPlanNotes ApplyStartOptions(const TRunRequest& Request, TTestPlan& Plan) {
    TPlanNotes Notes;
    auto Apply = [&Notes](const std::optional<std::string>& Given, auto&& Set) {
        // An option not given counts as accepted, so it does not break the chain below.
        return !Given || Notes.Take(Set(*Given));
    };
    // The && chain fixes the order and stops at the first refusal, leaving the earlier settings in
    // Plan; a refused plan must therefore not be run. Settling happens even without --relays.
    const bool Taken =
        Apply(Request.Relays,
              [&Plan](const std::string& T) { return SetRelayCountText(Plan, "--relays", T); }) &&
        Notes.Take(SettlePlan(Plan, "--relays")) &&
        Apply(Request.Cycle,
              [&Plan](const std::string& T) { return SetCycleText(Plan, "--cycle", T); }) &&
        Apply(Request.Overall,
              [&Plan](const std::string& T) { return SetOverallText(Plan, "--overall", T); }) &&
        Apply(Request.LogEvery,
              [&Plan](const std::string& T) { return SetLogEveryText(Plan, "--log-every", T); }) &&
        Apply(Request.Customer,
              [&Plan](const std::string& T) {
                  return SetLimitedText(Plan.CustomerStr, "--customer", T);
              }) &&
        Apply(Request.Reference,
              [&Plan](const std::string& T) {
                  return SetLimitedText(Plan.RefNumStr, "--reference", T);
              }) &&
        Notes.Take(CheckPlanRules(Plan));
    // Set last, since the span is computed from the finished plan.
    if (Taken) {
        Plan.ViewSpanSecs = Plan.TargetSpanSecs();
    }
    return Notes;
}

}  // namespace quillon
