#include "run/RunTrend.h"

#include <algorithm>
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
    if (!Sinking_) {
        return;
    }
    // In the second the trend counted them at, which never runs back.
    const auto Second = static_cast<int64_t>(std::floor(Data_.LastSecs()));
    if (Second != OpenSecond_) {
        CloseSecond();
        OpenSecond_ = Second;
    }
    for (int32_t i = 0; i < Data_.LaneCount(); ++i) {
        if ((Kept & (1u << i)) != 0) {
            Open_[i].Add(Values[i]);
        }
    }
}

void TRunTrend::CloseSecond() {
    if (std::any_of(Open_.begin(), Open_.end(), [](const TTrendSummary& S) { return S.Count; })) {
        Sink_->TrendSecond(OpenSecond_, Open_);
    }
    Open_ = {};
}

void TRunTrend::Begin(bool GoOn) {
    std::vector<TTrendLane> Lanes;
    for (int32_t i = 0; i < Plan_.PSCount; ++i) {
        const TPData& P = Plan_.Plan[i];
        Lanes.push_back(TTrendLane{P.Name, P.Color, {TTrendBand{0, P.TarV, P.TolV}}});
    }
    std::optional<TTrendData> Before =
        GoOn && Sink_ != nullptr ? Sink_->TrendBefore() : std::nullopt;
    if (Before && Before->LaneCount() == static_cast<int32_t>(Lanes.size())) {
        Data_ = std::move(*Before);
    } else {
        Data_.Begin(std::move(Lanes));
    }
    if (Sink_ != nullptr) {
        Data_.SetArchive(Sink_->TrendArchive());
    }
    Data_.SetFacts(TTrendFacts{Plan_.CustomerStr, Plan_.RefNumStr, Run_.StartedAt});
    // Going on, the trend's time takes up where it was: the run's clock went back to its
    // journal's time, which may be before the last readings kept.
    ResetSecs_ = std::max(0.0, Data_.EndSecs() - Run_.OverallSecs);
    OpenSecond_ = -1;
    Open_ = {};
    Sinking_ = Sink_ != nullptr;
    if (Sinking_) {
        Sink_->TrendBegun(Plan_, Run_.StartedAt);
    }
}

void TRunTrend::Mark(TTrendMarkKind Kind, std::string Text) {
    const size_t Had = Data_.Marks().size();
    Data_.Mark(Secs(), Kind, std::move(Text));
    // What memory leaves out (device errors past their bound), the store leaves out too.
    if (Sinking_ && Data_.Marks().size() > Had) {
        Sink_->TrendMark(Data_.Marks().back());
    }
}

void TRunTrend::Record(const TRunEvent& Event) {
    // Outside a run (a tare, a detection) there is no run time to mark.
    if (!Event.RunSecs) {
        return;
    }
    switch (Event.Kind) {
        case reStarted:
            Begin(false);
            break;
        case reResumedAfterInterruption:
            // The readings before the program's end come back from the store; without one,
            // the log still holds its rows.
            Begin(true);
            Mark(tmResume, "after the program's end; " + Event.Detail);
            break;
        case reHalted:
            Mark(tmHalt, Event.Detail);
            break;
        case rePaused:
            Mark(tmPause, Event.Detail);
            break;
        case reResumed:
            Mark(tmResume, Event.Detail);
            break;
        case reReset:
            // Told before the run's clock goes back to 0.
            Mark(tmReset, Event.Detail);
            ResetSecs_ = Secs();
            break;
        case reDeviceError:
            Mark(tmDeviceError, Event.Detail);
            break;
        case reEndedByOperator:
        case reEndedByTime:
        case reEndedAtHalt:
            if (Sinking_) {
                CloseSecond();
            }
            Mark(tmEnd, std::string(Event.Kind == reEndedByOperator ? "by the operator; "
                                    : Event.Kind == reEndedByTime   ? "by its overall time; "
                                                                    : "at a halt; ") +
                            Event.Detail);
            Sinking_ = false;
            break;
        case reProgramEnded:
            // The run goes on at the next start of the program, from what the sink holds.
            if (Sinking_) {
                CloseSecond();
            }
            Sinking_ = false;
            break;
        default:
            break;
    }
}

}  // namespace quillon
