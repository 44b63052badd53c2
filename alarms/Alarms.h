#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alarms/AlarmDecider.h"
#include "alarms/AlarmDelivery.h"
#include "alarms/AlarmPlaces.h"
#include "alarms/AlarmSender.h"
#include "alarms/AlarmSettings.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "platform/Timer.h"
#include "run/RunWatch.h"
#include "run/record/RunJournal.h"

namespace quillon {

struct TAlarmServices {
    TAlarmSettings Settings;
    std::string QueuePath;
    // The bench as the alarms name it.
    std::string Bench;
    TAlarmDelivery& Delivery;
    const TPerformanceCounter& Counter;
    const TLocalClock& Clock;
    TTimerFactory MakeTimer;
    // Runs a call on the session's thread once that is free, from any thread.
    std::function<void(std::function<void()>)> CallSoon;
    // A new alarm's id.
    std::function<std::string()> NewId;
};

// The bench's alarms: hears the session's events as a watch, decides which raise an alarm, and
// has them sent off the session's thread; what the sending tells comes back as events, through
// CallSoon. Without a place to send to it does nothing.
class TAlarms final : public TRunWatch {
  public:
    // Starts sending what the queue file still holds.
    explicit TAlarms(TAlarmServices Services);
    ~TAlarms();
    TAlarms(const TAlarms&) = delete;
    TAlarms& operator=(const TAlarms&) = delete;

    // Where "Alarm sent" and "Alarm failed" go, on the session's thread; Faults (the settings'
    // own) and the queue file's are told there at once.
    void TellTo(std::function<void(TRunEventKind, const std::string&)> Tell,
                const std::vector<std::string>& Faults);

    // The window found Journal's run interrupted at its start and asks what becomes of it: the
    // alarm goes now, as nobody may be there to answer.
    void InterruptedRunFound(const TRunJournal& Journal);

    // quillon-run alarm test: a test alarm to each place, now, on the caller's thread; per place
    // where it went and, when it did not, why.
    struct TTestOutcome {
        std::string Where;
        std::string Failure;
    };
    std::vector<TTestOutcome> SendTest();
    // Waits until the queue has been tried at every place that is not waiting to try again.
    bool WaitSettled(std::chrono::milliseconds Wait);

    const std::vector<TAlarmPlace>& Places() const { return Places_; }
    // "alarms: failing" while a place's last try failed, for a status line; else empty.
    std::string StateWords() const;

    // TRunWatch
    void LogRow(const TLogRow&, const TRunState&) override {}
    void Event(const TRunEvent& Event) override;

  private:
    int64_t NowMs() const;
    // Queues what the decider raised, and ticks while it waits for time to go by.
    void Raise(std::vector<TAlarm> Alarms);
    void Tell(TRunEventKind Kind, const std::string& Detail);

    TAlarmServices Services_;
    std::vector<TAlarmPlace> Places_;
    TAlarmDecider Decider_;
    std::function<void(TRunEventKind, const std::string&)> Tell_;
    // By place: its last try failed.
    std::vector<bool> Failing_;
    // What came before there was anywhere to tell it.
    std::vector<std::pair<TRunEventKind, std::string>> Untold_;
    std::unique_ptr<TTimer> Tick_;
    // Last: its thread ends before the rest goes.
    std::unique_ptr<TAlarmSender> Sender_;
};

// 32 random hex digits.
std::string RandomAlarmId();

// The verdict a run's report (JSON) gives, read from the report's files as "Report written"
// names them; empty when it cannot be read.
std::string ReportVerdict(const std::string& ReportFiles);

}  // namespace quillon
