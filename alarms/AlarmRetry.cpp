/*
 * Decides when a failed place is tried again and when an alarm is too old to send.
 */
#include "alarms/AlarmRetry.h"

#include <algorithm>
#include <chrono>

namespace quillon {

namespace {

constexpr int64_t kFirstDelayMs = 5'000;
constexpr int64_t kLongestDelayMs = 600'000;

// Seconds since 1970 in UTC; a time without its offset taken as UTC.
int64_t UtcSeconds(const TLocalTime& Time) {
    using namespace std::chrono;
    // The offset is taken off: 17:30 at +60 minutes counts as 16:30 UTC, so ages stay right across
    // a change of offset.
    const sys_days Day{year{Time.Year} / month{static_cast<unsigned>(Time.Month)} /
                       day{static_cast<unsigned>(Time.Day)}};
    return int64_t{Day.time_since_epoch().count()} * 86400 + Time.Hour * 3600 + Time.Minute * 60 +
           Time.Second - int64_t{Time.UtcOffsetMinutes.value_or(0)} * 60;
}

}  // namespace

bool AlarmTooOld(const TLocalTime& Raised, const TLocalTime& Now) {
    return UtcSeconds(Now) - UtcSeconds(Raised) > kAlarmKeptSecs;
}

int64_t RetryDelayMs(int32_t Failures) {
    int64_t Delay = kFirstDelayMs;
    // Gives 5, 10, 20 s and so on; the eighth failure reaches 640 s, cut to 600. Stopping at the
    // limit also keeps a long outage from overflowing Delay.
    for (int32_t Failure = 1; Failure < Failures && Delay < kLongestDelayMs; ++Failure) {
        Delay *= 2;
    }
    return std::min(Delay, kLongestDelayMs);
}

bool TPlaceRetry::Failed(int64_t NowMs) {
    ++Failures_;
    NextTryMs_ = NowMs + RetryDelayMs(Failures_);
    return Failures_ == 1;
}

void TPlaceRetry::Worked() {
    // Back at 0, the next failure counts as the first of a new outage and is told.
    Failures_ = 0;
    NextTryMs_ = 0;
}

}  // namespace quillon
