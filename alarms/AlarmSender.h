#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "alarms/AlarmDelivery.h"
#include "alarms/AlarmPlaces.h"
#include "alarms/AlarmQueueFile.h"
#include "alarms/AlarmRetry.h"
#include "platform/LocalClock.h"
#include "run/record/RunRecord.h"

namespace quillon {

// What the sender tells: "Alarm sent" (to where) or "Alarm failed" (why, once an outage).
struct TAlarmOutcome {
    TRunEventKind Kind = reAlarmSent;
    std::string Detail;
    // The place (its index in the places) that took the alarm or failed; none for the queue
    // file's trouble or an alarm given up.
    std::optional<size_t> Place;
};

struct TAlarmSenderPlace {
    // The queue file, beside the run journal.
    std::string QueuePath;
    std::vector<TAlarmPlace> Places;
    TAlarmDelivery& Delivery;
    // For the age of an alarm, which is given up after kAlarmKeptSecs.
    const TLocalClock& Clock;
    // Called on the sender's thread: it must hand the outcome to whoever tells it.
    std::function<void(TAlarmOutcome)> Told;
};

// Sends the alarms on a thread of its own, from a queue kept in a file: the alarms the file
// held at the start go first, each alarm's places are tried oldest alarm first, a place that
// fails is tried again later and later, and the file is replaced whole at each change, so that
// an alarm raised before a crash or a power cut is sent at the next start.
class TAlarmSender {
  public:
    // Reads the queue file and starts the thread.
    explicit TAlarmSender(TAlarmSenderPlace Place);
    // A send under way is given up; what is unsent stays in the file.
    ~TAlarmSender();
    TAlarmSender(const TAlarmSender&) = delete;
    TAlarmSender& operator=(const TAlarmSender&) = delete;

    // What was wrong with the queue file read at the start; empty when nothing was.
    const std::string& QueueFault() const { return QueueFault_; }
    // Queues Alarm for every place; from any thread.
    void Raise(TAlarm Alarm);
    // Waits until every alarm queued has been tried at each of its places that is not waiting
    // to be tried again, at most Wait; false when the time ran out first.
    bool WaitSettled(std::chrono::milliseconds Wait);

  private:
    using TClock = std::chrono::steady_clock;
    struct TTry {
        size_t Place;
        TAlarm Alarm;
    };
    void Run();
    // The next send that is due now, taking out alarms too old to keep; none when nothing is.
    std::optional<TTry> NextDue(int64_t NowMs, std::vector<TAlarmOutcome>& Told);
    // After a send: the alarm is done at the place, or the place waits.
    void Sent(const TTry& Try, const std::string& Failure, int64_t NowMs,
              std::vector<TAlarmOutcome>& Told);
    std::optional<int64_t> NextWakeMs() const;
    int64_t NowMs() const;

    TAlarmSenderPlace Place_;
    std::string QueueFault_;
    const TClock::time_point Begun_ = TClock::now();
    std::mutex Mutex_;
    std::condition_variable Changed_;
    std::vector<TQueuedAlarm> Queue_;
    std::vector<TPlaceRetry> Retries_;
    bool Dirty_ = false;
    bool FileFailing_ = false;
    bool Settled_ = false;
    bool Stopping_ = false;
    std::thread Thread_;
};

}  // namespace quillon
