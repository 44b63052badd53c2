#pragma once

#include <optional>
#include <string>

namespace quillon {

// The first line of a file that holds a secret, a password: never an INI line, a command line
// or a log. On Linux refused when its group or others may read it; Fault says why it was not
// read.
std::optional<std::string> ReadSecretFile(const std::string& Path, std::string& Fault);

// The secret of a secret file's text: its first line, without its line end (LF or CR LF).
std::string SecretOfText(const std::string& Text);

}  // namespace quillon
