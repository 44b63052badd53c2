/*
 * Hands the UTF-8 text back unchanged, with no conversion.
 */
#include "platform/FileText.h"

namespace quillon {

std::string FileText(const std::string& Utf8) {
    return Utf8;
}

}  // namespace quillon
