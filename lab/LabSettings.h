#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace quillon {

// Where the bench's lab link goes and what it may do: the INI file's [LAB] section.
struct TLabSettings {
    std::string Host;
    int32_t Port = 1883;
    bool Tls = false;
    // The lab's own CA for TLS; empty: the system's store.
    std::string CAFile;
    // The bench's name in its topics, and the topics' prefix.
    std::string Bench;
    std::string Prefix = "quillon";
    std::string User;
    std::string Password;
    // Pause and end are taken from the command topic.
    bool Commands = false;

    // "<prefix>/<bench>/<Kind>"
    std::string Topic(const std::string& Kind) const { return Prefix + "/" + Bench + "/" + Kind; }
};

// What [LAB] says: no link when it names no broker; a link when all it says is sound;
// otherwise Fault says what is wrong and there is no link. HostName is the bench's name when
// Bench= does not give one (made fit for a topic); a relative CAFile or PasswordFile is taken
// from Folder, the INI file's own. The password is read from its file here.
std::optional<TLabSettings> LabSettingsFromIni(const std::vector<TIniEntry>& Entries,
                                               const std::string& Folder,
                                               const std::string& HostName, std::string& Fault);

// A bench's name or a prefix's part is letters, digits, '-' and '_'.
bool IsTopicName(const std::string& Name);

}  // namespace quillon
