/*
 * Turns the [ALARMS] entries of a parsed INI file into settings and a list of faults, and reads
 * the mail password in a separate call. One pass over the entries gathers the raw values;
 * webhooks, mail, seconds and switches are checked after it, in that order. The switches come last
 * because they depend on whether a usable place is left. A wrong value does not end the reading:
 * it adds a fault, and the place is dropped or a default stands.
 */
#include "alarms/AlarmSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <tuple>

#include "alarms/AlarmPlaces.h"
#include "platform/SecretFile.h"

namespace quillon {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char can hold.
std::string Lower(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return Text;
}

// Only Text is lowered, so Start must be given in lower case. A Text shorter than Start compares
// unequal.
bool StartsWith(const std::string& Text, const std::string& Start) {
    return Lower(Text.substr(0, Start.size())) == Start;
}

// The keys that switch a kind, by TAlarmKind.
constexpr std::array<const char*, kSwitchedAlarmKinds> kSwitchKeys = {
    "HALT", "RUNEND", "DEVICEERROR", "RELAYSSTUCK", "INTERRUPTED", "LABLINK"};
// The spellings used in faults, in the same order as kSwitchKeys, since one index serves both.
const std::array<const char*, kSwitchedAlarmKinds> kSwitchNames = {
    "Halt", "RunEnd", "DeviceError", "RelaysStuck", "Interrupted", "LabLink"};

// The number of a Webhook key: 1 for WEBHOOK, n for WEBHOOKn; 0 for another key.
int WebhookNumber(const std::string& Key) {
    if (Key.rfind("WEBHOOK", 0) != 0) {
        return 0;
    }
    const std::string Digits = Key.substr(7);
    if (Digits.empty()) {
        return 1;
    }
    int Number = 0;
    const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Number);
    // The number must fill the whole rest of the key: WEBHOOK2 gives 2, while WEBHOOK2X, WEBHOOK0
    // and a number too big for int give 0. WEBHOOK1 gives 1, the same as WEBHOOK, so the later of
    // those two lines wins.
    return Error == std::errc() && End == Digits.data() + Digits.size() && Number > 0 ? Number : 0;
}

std::vector<std::string> CommaList(const std::string& Text) {
    std::vector<std::string> Items;
    size_t From = 0;
    // From may equal the size, where substr still gives an empty string; the last item then moves
    // From past the end. In "a,b" From goes 0, 2, 4 and the loop stops. Blank items, as in "a,,b",
    // are dropped.
    while (From <= Text.size()) {
        const size_t Comma = std::min(Text.find(',', From), Text.size());
        if (std::string Item = TrimmedIniValue(Text.substr(From, Comma - From)); !Item.empty()) {
            Items.push_back(std::move(Item));
        }
        From = Comma + 1;
    }
    return Items;
}

}  // namespace

TAlarmSettingsRead AlarmSettingsFromIni(const std::vector<TIniEntry>& Entries,
                                        const std::string& Folder) {
    TAlarmSettingsRead Read;
    TAlarmSettings& Settings = Read.Settings;
    std::array<std::string, kSwitchedAlarmKinds> Switches;
    std::map<int, std::string> Webhooks;
    std::string DeviceErrorSecs;
    std::string LabLinkSecs;
    std::string To;
    for (const TIniEntry& Entry : Entries) {
        if (Entry.Section != "ALARMS") {
            continue;
        }
        const std::string Value = TrimmedIniValue(Entry.Value);
        const auto Switch = std::find(kSwitchKeys.begin(), kSwitchKeys.end(), Entry.Key);
        if (Switch != kSwitchKeys.end()) {
            Switches[static_cast<size_t>(Switch - kSwitchKeys.begin())] = Value;
        } else if (const int Number = WebhookNumber(Entry.Key); Number > 0) {
            // Keyed by number, so the loop below takes the webhooks in ascending order whatever
            // their order in the file, and gaps do no harm. A later empty value takes back an
            // earlier URL.
            Webhooks[Number] = Value;
        } else if (Entry.Key == "DEVICEERRORSECS") {
            DeviceErrorSecs = Value;
        } else if (Entry.Key == "LABLINKSECS") {
            LabLinkSecs = Value;
        } else if (Entry.Key == "SMTP") {
            Settings.Smtp = Value;
        } else if (Entry.Key == "FROM") {
            Settings.From = Value;
        } else if (Entry.Key == "TO") {
            To = Value;
        } else if (Entry.Key == "USER") {
            Settings.User = Value;
        } else if (Entry.Key == "PASSWORDFILE") {
            Settings.PasswordFile = IniPath(Value, Folder);
        } else if (Entry.Key == "CAFILE") {
            Settings.CAFile = IniPath(Value, Folder);
        }
    }
    for (auto& [Number, Url] : Webhooks) {
        if (Url.empty()) {
            continue;
        }
        const std::string Key = Number == 1 ? "Webhook" : "Webhook" + std::to_string(Number);
        if (StartsWith(Url, "https://") && !UrlHost(Url).empty()) {
            Settings.Webhooks.push_back(Url);
        } else if (StartsWith(Url, "http://")) {
            // The fault quotes only what UrlHost gives, not the whole URL, whose path may hold a
            // token.
            Read.Faults.push_back("[ALARMS] " + Key + "= to " + UrlHost(Url) +
                                  " is plain HTTP, which is refused: a webhook must be https://");
        } else {
            Read.Faults.push_back("[ALARMS] " + Key + "= is no https:// URL");
        }
    }
    Settings.To = CommaList(To);
    // Mail is taken whole or not at all: a fault clears Smtp, which AnyPlace and ReadAlarmPassword
    // both read as no mail wanted.
    if (!Settings.Smtp.empty()) {
        std::string Fault;
        if ((!StartsWith(Settings.Smtp, "smtp://") && !StartsWith(Settings.Smtp, "smtps://")) ||
            UrlHost(Settings.Smtp).empty()) {
            Fault = "is neither smtps://host:465 nor smtp://host:587";
        } else if (Settings.From.empty() || Settings.To.empty()) {
            // True when just one of the two is given.
            Fault = "needs From= and To=";
        } else if (Settings.User.empty() != Settings.PasswordFile.empty()) {
            Fault = "needs both User= and PasswordFile=, or neither";
        }
        if (!Fault.empty()) {
            Read.Faults.push_back("[ALARMS] SMTP= " + Fault + ": no e-mail alarms");
            Settings.Smtp.clear();
        }
    }
    // Each tuple points at its setting, so a good value is written through Secs; after a bad one
    // *Secs still holds the default, which the fault names. "90s" is refused because the parse
    // stops at the s, and "+90" because from_chars takes no plus sign.
    for (auto [Text, Secs, Key] :
         {std::tuple{DeviceErrorSecs, &Settings.DeviceErrorSecs, "DeviceErrorSecs"},
          std::tuple{LabLinkSecs, &Settings.LabLinkSecs, "LabLinkSecs"}}) {
        if (Text.empty()) {
            continue;
        }
        int32_t Value = 0;
        const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
        if (Error != std::errc() || End != Text.data() + Text.size() || Value < 1) {
            Read.Faults.push_back(
                "[ALARMS] " + std::string(Key) + "=" + Text +
                " is no whole number of seconds, 1 or more: " + std::to_string(*Secs) + " it is");
        } else {
            *Secs = Value;
        }
    }
    // Asked only now that wrong webhooks and mail have been dropped: with no place left, all kinds
    // are off.
    const bool Places = Settings.AnyPlace();
    for (size_t Kind = 0; Kind < Switches.size(); ++Kind) {
        const std::string Value = Lower(Switches[Kind]);
        // Anything but "off" leaves the kind on, so a misspelt value costs a fault and not the
        // alarm.
        Settings.On[Kind] = Places && Value != "off";
        if (!Value.empty() && Value != "on" && Value != "off") {
            Read.Faults.push_back("[ALARMS] " + std::string(kSwitchNames[Kind]) + "=" +
                                  Switches[Kind] + " is neither on nor off: on it is");
        }
    }
    return Read;
}

TAlarmPassword ReadAlarmPassword(const TAlarmSettings& Settings) {
    // Also the way out after a mail fault, as Smtp was cleared then: the password file is not
    // touched and no second fault arises.
    if (Settings.Smtp.empty() || Settings.User.empty()) {
        return {};
    }
    std::string Fault;
    if (std::optional<std::string> Password = ReadSecretFile(Settings.PasswordFile, Fault)) {
        return {std::move(*Password), ""};
    }
    return {"", "[ALARMS] PasswordFile= is not used, no e-mail alarms: " + Fault};
}

}  // namespace quillon
