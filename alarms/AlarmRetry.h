#pragma once

#include <cstdint>

#include "platform/LocalClock.h"

namespace quillon {

// How long an alarm is tried before it is given up: more than a day, for an outage over a
// weekend's night.
inline constexpr int64_t kAlarmKeptSecs = 2 * 24 * 3600;

// An alarm raised at Raised is given up at Now: older than kAlarmKeptSecs by both times' UTC.
bool AlarmTooOld(const TLocalTime& Raised, const TLocalTime& Now);

// The wait before the next try after Failures failures in a row: 5 s, doubled each time, at most
// 10 minutes.
int64_t RetryDelayMs(int32_t Failures);

// One place's tries: when the next may be, and whether its outage has been told.
class TPlaceRetry {
  public:
    bool Due(int64_t NowMs) const { return NowMs >= NextTryMs_; }
    int64_t NextTryMs() const { return NextTryMs_; }
    // A try failed at NowMs: true when it is the first of an outage, to be told once.
    bool Failed(int64_t NowMs);
    void Worked();

  private:
    int32_t Failures_ = 0;
    int64_t NextTryMs_ = 0;
};

}  // namespace quillon
