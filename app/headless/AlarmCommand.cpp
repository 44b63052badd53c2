/*
 * Runs the alarm test as one straight sequence under the settings lock: build the alarms, let the
 * queued ones settle for at most 90 seconds, then send the test and print a line per place. A lock
 * that is not ours or an empty list of places ends it early. The code is 0 only when each
 * outcome's Failure is empty.
 */
#include "app/headless/AlarmCommand.h"

#include <QCoreApplication>
#include <iostream>

#include "app/CopyLocks.h"
#include "app/ProgramAlarms.h"
#include "app/QtTimer.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"

namespace quillon {

namespace {

// How long the queue is given to be tried once at every place.
constexpr std::chrono::seconds kQueueWait{90};

}  // namespace

int AlarmTest(const TCommandPlace& Place) {
    // The queue is one copy's at a time, as the run journal is.
    const TSingleInstanceLock Lock(Place.SettingsFolder, kSettingsLockName);
    if (const int Code = TakeSettingsLock(Place, Lock)) {
        return Code;
    }
    TMonotonicCounter Counter;
    TSystemClock Clock;
    QObject Calls;
    TProgramAlarms Alarms(TProgramAlarmsPlace{
        Place.Ini, Place.WorkingFolder, Place.JournalPath, Counter, Clock, MakeQtTimer,
        [&Calls](std::function<void()> Call) {
            // Calls is captured by reference, so it is declared before Alarms and destroyed after
            // it.
            QMetaObject::invokeMethod(&Calls, std::move(Call), Qt::QueuedConnection);
        }});
    Alarms.Alarms().TellTo(
        [](TRunEventKind Kind, const std::string& Detail) {
            std::cout << EventName(Kind) << ": " << Detail << '\n';
        },
        Alarms.Faults());
    if (Alarms.Alarms().Places().empty()) {
        return Fail(exAlarmNotSent, "alarm test: [ALARMS] names no Webhook= or SMTP= to send to");
    }
    Alarms.Alarms().WaitSettled(kQueueWait);
    // No event loop runs in this function, so calls posted to Calls wait until events are
    // processed; this pass delivers those pending before the test goes out.
    QCoreApplication::processEvents();
    bool AllSent = true;
    for (const TAlarms::TTestOutcome& Outcome : Alarms.Alarms().SendTest()) {
        std::cout << "Test alarm to " << Outcome.Where << ": "
                  << (Outcome.Failure.empty() ? "sent" : "not sent: " + Outcome.Failure) << '\n';
        AllSent = AllSent && Outcome.Failure.empty();
    }
    std::cout.flush();
    return AllSent ? 0 : Fail(exAlarmNotSent, "alarm test: a place did not take the test alarm");
}

}  // namespace quillon
