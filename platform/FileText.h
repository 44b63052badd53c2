#pragma once

#include <string>

namespace quillon {

// The program's text (UTF-8) as the log and events files hold it: single-byte text in the
// system's code page, as a spreadsheet there reads it. Linux files are UTF-8, so the text stays
// as it is; on Windows it takes the ANSI code page, a character the page lacks becoming '?'.
std::string FileText(const std::string& Utf8);

}  // namespace quillon
