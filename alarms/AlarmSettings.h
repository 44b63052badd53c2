#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "alarms/Alarm.h"
#include "platform/IniFile.h"

namespace quillon {

// The INI file's [ALARMS] section: which alarms are on, and where they go.
struct TAlarmSettings {
    // Halt=, RunEnd=, DeviceError=, RelaysStuck=, Interrupted=, LabLink=, by TAlarmKind: all on
    // once a place is given, each switched off by "off".
    std::array<bool, kSwitchedAlarmKinds> On{};
    // How long a device error or a lab link's outage lasts before it is told.
    int32_t DeviceErrorSecs = 30;
    int32_t LabLinkSecs = 300;
    // Webhook=, Webhook2=, Webhook3=, ...: HTTPS URLs, in the order of their keys' numbers.
    std::vector<std::string> Webhooks;
    // SMTP=: smtps://host:465 or smtp://host:587 (STARTTLS required); the mail's From= and To=
    // (comma-separated), the login's User= and the file whose first line is its password.
    std::string Smtp;
    std::string From;
    std::vector<std::string> To;
    std::string User;
    std::string PasswordFile;
    // A lab's own CA, instead of the system's store.
    std::string CAFile;

    // Some place to send to: without one there are no alarms.
    bool AnyPlace() const { return !Webhooks.empty() || !Smtp.empty(); }
};

// The settings and what is wrong with them, one line each; a place that is wrong is left out.
struct TAlarmSettingsRead {
    TAlarmSettings Settings;
    std::vector<std::string> Faults;
};

// [ALARMS], later lines over earlier ones, values trimmed of blanks; relative PasswordFile= and
// CAFile= paths are taken from Folder, the INI file's own.
TAlarmSettingsRead AlarmSettingsFromIni(const std::vector<TIniEntry>& Entries,
                                        const std::string& Folder);

// The login's password: the first line of PasswordFile=, none when no User= is given; Fault says
// why it cannot be had (unreadable, or readable by others), never the password.
struct TAlarmPassword {
    std::string Password;
    std::string Fault;
};
TAlarmPassword ReadAlarmPassword(const TAlarmSettings& Settings);

}  // namespace quillon
