#pragma once

#include <array>
#include <cstdint>

#include "model/TestPlan.h"
#include "model/TrendData.h"
#include "run/TrendSink.h"
#include "run/record/RunRecord.h"
#include "run/record/RunState.h"

namespace quillon {

// The voltage trend of the session's run: the readings of the closed relays at every tick the
// run compares them, and the run's halts, pauses, resumes, resets, device errors and end as marks,
// from its start until the next one. Its time is the run's, but a Reset, which sets the run's
// clock back to 0, is marked and the trend's time goes on. Each second's readings and each mark
// also go to a sink, the run's store, from which a run gone on with after an interruption takes
// its trend back, and to which memory leaves the older seconds.
class TRunTrend final : public TRunRecord {
  public:
    // Plan and Run are the session's; the plan is copied at each start. Sink, when given,
    // must outlive the trend.
    TRunTrend(const TTestPlan& Plan, const TRunState& Run, TTrendSink* Sink = nullptr)
        : Plan_(Plan), Run_(Run), Sink_(Sink) {}

    const TTrendData& Data() const { return Data_; }

    // The readings a tick compared, with the relays Wanted (bit clear: closed): only the closed
    // relays' are kept; an open relay's channel is noise, and a reading that is no number has
    // nothing to draw (its halt is marked).
    void Readings(const std::array<double, kChannelCount>& Readings, uint16_t Wanted);

    // The run's events: a start, or going on with a run the program's end interrupted, begins
    // the trend afresh; the moments above are marked.
    void Record(const TRunEvent& Event) override;

  private:
    // Lanes for the plan's relays in use, the run's facts, and nothing kept yet; or, going on
    // after an interruption, what the sink kept before it.
    void Begin(bool GoOn);
    double Secs() const { return ResetSecs_ + Run_.OverallSecs; }
    void Mark(TTrendMarkKind Kind, std::string Text);
    // The second still summed goes to the sink.
    void CloseSecond();

    const TTestPlan& Plan_;
    const TRunState& Run_;
    TTrendData Data_;
    double ResetSecs_ = 0;  // the run's time before its last Reset
    TTrendSink* Sink_;
    // Whether the sink hears this run: from its start until its end.
    bool Sinking_ = false;
    int64_t OpenSecond_ = -1;
    std::array<TTrendSummary, kRelayCount> Open_{};
};

}  // namespace quillon
