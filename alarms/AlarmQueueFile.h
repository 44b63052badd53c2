#pragma once

#include <string>
#include <vector>

#include "alarms/Alarm.h"

namespace quillon {

// An alarm in the queue and the places it is still to go to, by their keys (TAlarmPlace::Key).
struct TQueuedAlarm {
    TAlarm Alarm;
    std::vector<std::string> Places;
};

// The queue file's text: JSON, the alarms oldest first.
std::string AlarmQueueText(const std::vector<TQueuedAlarm>& Queue);

// The alarms of a queue file's text; an alarm that cannot be read is left out and named in
// Fault, a text that is no queue at all gives none.
struct TAlarmQueueRead {
    std::vector<TQueuedAlarm> Queue;
    std::string Fault;
};
TAlarmQueueRead ReadAlarmQueueText(const std::string& Text);

}  // namespace quillon
