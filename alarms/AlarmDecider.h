#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "alarms/Alarm.h"
#include "alarms/AlarmSettings.h"
#include "run/record/RunRecord.h"

namespace quillon {

// Which of a bench's events raise which alarm, and when: one alarm per kind and relay until its
// state clears, however often the events repeat, and for a state that lasts (a device error, a
// lost lab link) one all-clear after it. Plain code on monotonic milliseconds; the alarms it
// gives lack their id and bench, which the caller adds.
class TAlarmDecider {
  public:
    explicit TAlarmDecider(const TAlarmSettings& Settings);

    // An event of the bench, heard at NowMs.
    std::vector<TAlarm> Event(const TRunEvent& Event, int64_t NowMs);
    // A run found interrupted at the program's start, before anyone chose what becomes of it:
    // told now, and not again by the "Interrupted" that going on with it records.
    std::vector<TAlarm> FoundInterrupted(const TRunEvent& Event);
    // Time going by without events, Now being the local time at NowMs: a state that lasts is
    // told once it has lasted long enough, a run's end whose report never came without it.
    std::vector<TAlarm> Tick(int64_t NowMs, const TLocalTime& Now);
    // Something waits for time to go by: Tick has work to do.
    bool Waiting() const { return Devices_.Since || LabLink_.Since || RunEnd_; }

  private:
    // A state that is told once it has lasted its time and cleared once it has been gone as
    // long: a device error comes and goes with the calls that fail and work again.
    struct TLasting {
        std::optional<int64_t> Since;  // the first of the state's events
        bool Present = false;          // the state's last event set it, not cleared it
        int64_t GoneSince = 0;         // when it was last cleared
        bool Told = false;
        TRunEvent First;  // the event that began it
        TRunEvent Last;   // the latest that set or cleared it
    };
    bool IsOn(TAlarmKind Kind) const { return Settings_.On[Kind]; }
    void Judge(TLasting& State, TAlarmKind Kind, int64_t Secs, int64_t NowMs, const TLocalTime& Now,
               std::vector<TAlarm>& Raised);
    void EndedRun(const TRunEvent& Event, int64_t NowMs);
    void RunEndWithout(std::vector<TAlarm>& Raised);

    TAlarmSettings Settings_;
    // The relays whose halt was told ("" for a halt of no relay), until the run goes on.
    std::set<std::string> HaltsTold_;
    // A run's end, waiting for its report.
    std::optional<TAlarm> RunEnd_;
    int64_t RunEndAt_ = 0;
    TLasting Devices_;
    TLasting LabLink_;
    bool RelaysStuckTold_ = false;
    bool InterruptedTold_ = false;
};

// The reading and the limits of a halt's detail ("PS2, expected 5V, got 5.4V, limits 4.9V to
// 5.1V"); both empty for a halt that tells none.
struct THaltReading {
    std::string Reading;
    std::string Limits;
};
THaltReading HaltReadingOf(const std::string& Detail);

}  // namespace quillon
