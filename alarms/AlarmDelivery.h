#pragma once

#include <string>

#include "alarms/Alarm.h"
#include "alarms/AlarmPlaces.h"

namespace quillon {

// Takes one alarm to one place, from the sender's thread.
class TAlarmDelivery {
  public:
    virtual ~TAlarmDelivery() = default;
    // Empty when the place took it, else why not, in one line.
    virtual std::string Send(const TAlarmPlace& Place, const TAlarm& Alarm) = 0;
    // From any thread: a send under way gives up at once, and so does every later one.
    virtual void Abort() = 0;
};

}  // namespace quillon
