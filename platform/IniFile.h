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

// A value as a section takes it: without the blanks, tabs and carriage returns around it.
std::string TrimmedIniValue(const std::string& Value);

// The path a value names: a relative one is taken from Folder, the INI file's own.
std::string IniPath(const std::string& Value, const std::string& Folder);

// The entries of a file's text, by the same rules.
std::vector<TIniEntry> ParseIniText(const std::string& text);

}  // namespace quillon
