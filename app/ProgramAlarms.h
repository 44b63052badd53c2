#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alarms/Alarms.h"
#include "alarms/CurlDelivery.h"
#include "platform/IniFile.h"

namespace quillon {

// What both programs need to build their alarms.
struct TProgramAlarmsPlace {
    const std::vector<TIniEntry>& Ini;
    // The INI file's folder, for relative paths.
    std::string WorkingFolder;
    // The queue file goes beside it.
    std::string JournalPath;
    const TPerformanceCounter& Counter;
    const TLocalClock& Clock;
    TTimerFactory MakeTimer;
    std::function<void(std::function<void()>)> CallSoon;
};

// The alarms as the INI file's [ALARMS] asks for them, sent through libcurl; the settings'
// faults kept to be told once there is a session to tell them to.
class TProgramAlarms {
  public:
    explicit TProgramAlarms(const TProgramAlarmsPlace& Place);

    TAlarms& Alarms() { return *Alarms_; }
    // The faults of [ALARMS] and of the password file: never the password.
    const std::vector<std::string>& Faults() const { return Faults_; }

  private:
    std::vector<std::string> Faults_;
    std::unique_ptr<TCurlDelivery> Delivery_;
    std::unique_ptr<TAlarms> Alarms_;
};

// "alarm-queue.json" beside the run journal.
std::string AlarmQueuePath(const std::string& JournalPath);

// The bench as alarms name it: [LAB] Bench=, else the machine's name; after the lab's ([REPORT]
// Lab=) when given.
std::string AlarmBenchName(const std::vector<TIniEntry>& Ini, const std::string& WorkingFolder);

}  // namespace quillon
