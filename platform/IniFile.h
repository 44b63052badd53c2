#pragma once

#include <string>
#include <vector>

namespace quillon {

// One "key=value" line of an INI file with the section it stands in. Section and key are
// upper-cased (a..z only) and not trimmed; the value is everything after the first "=".
struct TIniEntry {
    std::string Section;
    std::string Key;
    std::string Value;
};

// The entries of the file in file order, so a later line can override an earlier one.
// A missing or unreadable file gives the entries read before the failure (none).
std::vector<TIniEntry> ReadIniFile(const std::string& path);

// The entries of a file's text, by the same rules.
std::vector<TIniEntry> ParseIniText(const std::string& text);

}  // namespace quillon
