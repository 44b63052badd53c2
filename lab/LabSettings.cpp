/*
 * Turns the INI file's [LAB] entries into the settings of the link. LabSettingsFromIni gathers the
 * raw texts first, then checks them in turn and stops at the first that fails, with the reason in
 * Fault. ReadBroker splits the URL, and IsTopicName is the one character rule that bench names,
 * host names and prefix parts share. An empty result with Fault left untouched means that no
 * broker was named.
 */
#include "lab/LabSettings.h"

#include "platform/SecretFile.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

// "mqtt://host[:port]" or "mqtts://host[:port]"; false when it is neither.
bool ReadBroker(const std::string& Url, TLabSettings& Settings) {
    std::string Rest;
    if (Url.rfind("mqtt://", 0) == 0) {
        Rest = Url.substr(7);
        Settings.Tls = false;
        Settings.Port = 1883;
    } else if (Url.rfind("mqtts://", 0) == 0) {
        Rest = Url.substr(8);
        Settings.Tls = true;
        Settings.Port = 8883;
    } else {
        return false;
    }
    if (!Rest.empty() && Rest.back() == '/') {
        Rest.pop_back();
    }
    const size_t Colon = Rest.rfind(':');
    if (Colon != std::string::npos && Rest.find(']') == std::string::npos) {
        int32_t Port = 0;
        if (!StrictStrToInt(Rest.substr(Colon + 1), Port) || Port < 1 || Port > 65535) {
            return false;
        }
        Settings.Port = Port;
        Rest = Rest.substr(0, Colon);
    }
    Settings.Host = Rest;
    // A path, a query or a "user@" part is refused; the user comes from User= alone. Settings may
    // be partly filled by then, so the caller must drop it on false.
    return !Rest.empty() && Rest.find_first_of("/@?# ") == std::string::npos;
}

// The host's name as far as it is fit for a topic: up to its first dot, other characters as '_'.
std::string BenchOfHost(const std::string& HostName) {
    // "bench 7.lab.local" becomes "bench_7". Without a dot the whole name is taken, and an empty
    // name stays empty for the caller's check to refuse.
    std::string Name = HostName.substr(0, HostName.find('.'));
    for (char& Ch : Name) {
        if (!IsTopicName(std::string(1, Ch))) {
            Ch = '_';
        }
    }
    return Name;
}

// Each part between slashes must be a topic name, so an empty prefix and a leading, trailing or
// doubled slash all fail: "a//b" passes "a" and stops at "".
bool IsPrefix(const std::string& Prefix) {
    size_t From = 0;
    for (;;) {
        const size_t Slash = Prefix.find('/', From);
        if (!IsTopicName(Prefix.substr(From, Slash - From))) {
            return false;
        }
        if (Slash == std::string::npos) {
            return true;
        }
        From = Slash + 1;
    }
}

}  // namespace

// Letting through only these ASCII characters also keeps out '/', '+' and '#', which have a
// meaning of their own in MQTT topics.
bool IsTopicName(const std::string& Name) {
    if (Name.empty()) {
        return false;
    }
    for (const char Ch : Name) {
        const bool Fits = (Ch >= 'a' && Ch <= 'z') || (Ch >= 'A' && Ch <= 'Z') ||
                          (Ch >= '0' && Ch <= '9') || Ch == '-' || Ch == '_';
        if (!Fits) {
            return false;
        }
    }
    return true;
}

std::optional<TLabSettings> LabSettingsFromIni(const std::vector<TIniEntry>& Entries,
                                               const std::string& Folder,
                                               const std::string& HostName, std::string& Fault) {
    // The defaults stand only while a key is absent; a repeated key leaves its last value.
    std::string Broker, Bench, Prefix = "quillon", User, PasswordFile, CAFile, Commands = "off";
    for (const TIniEntry& Entry : Entries) {
        if (Entry.Section != "LAB") {
            continue;
        }
        const std::string Value = TrimmedIniValue(Entry.Value);
        if (Entry.Key == "BROKER") {
            Broker = Value;
        } else if (Entry.Key == "BENCH") {
            Bench = Value;
        } else if (Entry.Key == "TOPIC") {
            Prefix = Value;
        } else if (Entry.Key == "USER") {
            User = Value;
        } else if (Entry.Key == "PASSWORDFILE") {
            PasswordFile = Value;
        } else if (Entry.Key == "CAFILE") {
            CAFile = Value;
        } else if (Entry.Key == "COMMANDS") {
            Commands = Value;
        }
    }
    if (Broker.empty()) {
        return std::nullopt;
    }
    TLabSettings Settings;
    if (!ReadBroker(Broker, Settings)) {
        Fault = "Broker=" + Broker + " is not mqtt://host:port or mqtts://host:port";
        return std::nullopt;
    }
    // Only the host's name is made to fit; a Bench= that does not fit is refused, not altered.
    Settings.Bench = Bench.empty() ? BenchOfHost(HostName) : Bench;
    if (!IsTopicName(Settings.Bench)) {
        Fault = "Bench=" + Settings.Bench + " may hold only letters, digits, - and _";
        return std::nullopt;
    }
    if (!IsPrefix(Prefix)) {
        Fault = "Topic=" + Prefix + " may hold only letters, digits, - and _ between its /";
        return std::nullopt;
    }
    Settings.Prefix = Prefix;
    if (Commands != "on" && Commands != "off") {
        Fault = "Commands=" + Commands + " is neither on nor off";
        return std::nullopt;
    }
    Settings.Commands = Commands == "on";
    Settings.CAFile = IniPath(CAFile, Folder);
    if (!CAFile.empty() && !Settings.Tls) {
        Fault = "CAFile= is for an mqtts:// broker";
        return std::nullopt;
    }
    Settings.User = User;
    if (!PasswordFile.empty()) {
        std::string Why;
        // A file that cannot be read is reported before a missing User=. A user without a password
        // file is accepted.
        const std::optional<std::string> Password =
            ReadSecretFile(IniPath(PasswordFile, Folder), Why);
        if (!Password) {
            Fault = "PasswordFile: " + Why;
            return std::nullopt;
        }
        if (User.empty()) {
            Fault = "PasswordFile= needs a User=";
            return std::nullopt;
        }
        Settings.Password = *Password;
    }
    return Settings;
}

}  // namespace quillon
