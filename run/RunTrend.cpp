#include "run/RunTrend.h"

#include <cmath>

namespace quillon {

void TRunTrend::Readings(const std::array<double, kChannelCount>& Readings, uint16_t Wanted) {
    std::array<double, kRelayCount> Values{};
    uint32_t Kept = 0;
    for (int32_t i = 0; i < kRelayCount; ++i) {
        Values[i] = Readings[i];
        if ((Wanted & (1u << i)) == 0 && std::isfinite(Readings[i])) {
            Kept |= 1u << i;
        }
    }
    Data_.Add(Secs(), Values, Kept);
}

void TRunTrend::Begin() {
    std::vector<TTrendLane> Lanes;
    for (int32_t i = 0; i < Plan_.PSCount; ++i) {
        const TPData& P = Plan_.Plan[i];
        Lanes.push_back(TTrendLane{P.Name, P.Color, {TTrendBand{0, P.TarV, P.TolV}}});
    }
    Data_.Begin(std::move(Lanes));
    Data_.SetFacts(TTrendFacts{Plan_.CustomerStr, Plan_.RefNumStr, Run_.StartedAt});
    ResetSecs_ = 0;
}

void TRunTrend::Record(const TRunEvent& Event) {
    // Outside a run (a tare, a detection) there is no run time to mark.
    if (!Event.RunSecs) {
        return;
    }
    switch (Event.Kind) {
        case reStarted:
            Begin();
            break;
        case reResumedAfterInterruption:
            // The readings before the program's end went with it; the log still holds its rows.
            Begin();
            Data_.Mark(Secs(), tmResume, "after the program's end; " + Event.Detail);
            break;
        case reHalted:
            Data_.Mark(Secs(), tmHalt, Event.Detail);
            break;
        case rePaused:
            Data_.Mark(Secs(), tmPause, Event.Detail);
            break;
        case reResumed:
            Data_.Mark(Secs(), tmResume, Event.Detail);
            break;
        case reReset:
            // Told before the run's clock goes back to 0.
            Data_.Mark(Secs(), tmReset, Event.Detail);
            ResetSecs_ = Secs();
            break;
        case reDeviceError:
            Data_.Mark(Secs(), tmDeviceError, Event.Detail);
            break;
        case reEndedByOperator:
            Data_.Mark(Secs(), tmEnd, "by the operator; " + Event.Detail);
            break;
        case reEndedByTime:
            Data_.Mark(Secs(), tmEnd, "by its overall time; " + Event.Detail);
            break;
        case reEndedAtHalt:
            Data_.Mark(Secs(), tmEnd, "at a halt; " + Event.Detail);
            break;
        default:
            break;
    }
}

}  // namespace quillon
