/*
 * Cuts a secret out of text already read, keeping its blanks: "pw \r\nx" gives "pw ".
 */
#include "platform/SecretFile.h"

namespace quillon {

std::string SecretOfText(const std::string& Text) {
    std::string Line = Text.substr(0, Text.find('\n'));
    if (!Line.empty() && Line.back() == '\r') {
        Line.pop_back();
    }
    return Line;
}

}  // namespace quillon
