#pragma once

#include <array>
#include <cstdint>

#include "model/TestPlan.h"
#include "model/TrendData.h"
#include "run/record/RunRecord.h"
#include "run/record/RunState.h"

namespace quillon {

// The voltage trend of the session's run: the readings of the closed relays at every tick the
// run compares them, and the run's halts, pauses, resumes, resets, device errors and end as marks,
// from its start until the next one. Its time is the run's, but a Reset, which sets the run's
// clock back to 0, is marked and the trend's time goes on.
class TRunTrend final : public TRunRecord {
  public:
    // Plan and Run are the session's; the plan is copied at each start.
    TRunTrend(const TTestPlan& Plan, const TRunState& Run) : Plan_(Plan), Run_(Run) {}

    const TTrendData& Data() const { return Data_; }

    // The readings a tick compared, with the relays Wanted (bit clear: closed): only the closed
    // relays' are kept; an open relay's channel is noise, and a reading that is no number has
    // nothing to draw (its halt is marked).
    void Readings(const std::array<double, kChannelCount>& Readings, uint16_t Wanted);

    // The run's events: a start, or going on with a run the program's end interrupted, begins
    // the trend afresh; the moments above are marked.
    void Record(const TRunEvent& Event) override;

  private:
    // Lanes for the plan's relays in use, the run's facts, and nothing kept yet.
    void Begin();
    double Secs() const { return ResetSecs_ + Run_.OverallSecs; }

    const TTestPlan& Plan_;
    const TRunState& Run_;
    TTrendData Data_;
    double ResetSecs_ = 0;  // the run's time before its last Reset
};

}  // namespace quillon
