/*
 * Sets up alarm delivery from the INI entries: settings and password are read first, then the
 * delivery, then the alarms that use it. Faults met on the way are gathered in Faults_ and do not
 * stop the construction.
 */
#include "app/ProgramAlarms.h"

#include <filesystem>

#include "model/ReportHeading.h"
#include "platform/HostName.h"

namespace quillon {

TProgramAlarms::TProgramAlarms(const TProgramAlarmsPlace& Place) {
    TAlarmSettingsRead Read = AlarmSettingsFromIni(Place.Ini, Place.WorkingFolder);
    Faults_ = std::move(Read.Faults);
    TAlarmPassword Password = ReadAlarmPassword(Read.Settings);
    if (!Password.Fault.empty()) {
        Faults_.push_back(Password.Fault);
        // Must come before Alarms_ is built below, which then gets an empty Smtp.
        Read.Settings.Smtp.clear();
    }
    const TAlarmSettings& Settings = Read.Settings;
    Delivery_ = std::make_unique<TCurlDelivery>(TCurlDeliverySettings{
        Settings.CAFile, Settings.From, Settings.To, Settings.User, std::move(Password.Password)});
    // Dereferences Delivery_, so that has to be made first.
    Alarms_ = std::make_unique<TAlarms>(TAlarmServices{
        Settings, AlarmQueuePath(Place.JournalPath), AlarmBenchName(Place.Ini, Place.WorkingFolder),
        *Delivery_, Place.Counter, Place.Clock, Place.MakeTimer, Place.CallSoon, RandomAlarmId});
}

std::string AlarmQueuePath(const std::string& JournalPath) {
    // Beside the journal: "/data/run.json" gives "/data/alarm-queue.json".
    return (std::filesystem::path(JournalPath).parent_path() / "alarm-queue.json").string();
}

std::string AlarmBenchName(const std::vector<TIniEntry>& Ini, const std::string& WorkingFolder) {
    // The name the lab's broker knows the bench by, when the INI file gives one.
    std::string Bench = HostName();
    // No early exit: the last BENCH entry wins, and a blank one brings back the host name.
    for (const TIniEntry& Entry : Ini) {
        if (Entry.Section == "LAB" && Entry.Key == "BENCH") {
            const size_t First = Entry.Value.find_first_not_of(" \t\r");
            // For " B7 \r" First is 1 and the last kept index 2, giving "B7".
            Bench =
                First == std::string::npos
                    ? HostName()
                    : Entry.Value.substr(First, Entry.Value.find_last_not_of(" \t\r") - First + 1);
        }
    }
    const std::string Lab = ReportHeadingFromIni(Ini, WorkingFolder).Lab;
    return Lab.empty() ? Bench : Lab + ", " + Bench;
}

}  // namespace quillon
