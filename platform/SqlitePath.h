#pragma once

#include <string>

namespace quillon {

// A path as the program's files take it, as SQLite takes it: UTF-8. Linux paths are bytes
// already; on Windows the program opens its files by their ANSI names, so the path is
// converted from the ANSI code page.
std::string SqlitePath(const std::string& Path);

}  // namespace quillon
