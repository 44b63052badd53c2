/*
 * Turns INI text into a flat list of section, key and value entries, in file order and with
 * duplicates kept. Reading a file hands its whole text to the parser, which carries the current
 * section from line to line. Values come out raw; trimming them and resolving them as paths are
 * separate steps.
 */
#include "platform/IniFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillon {

// Bytes outside a to z pass unchanged, so UTF-8 names survive but their accented letters stay
// case-sensitive.
static std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Trims characters with codes 0..32 at both ends.
static std::string TrimControls(const std::string& line) {
    // Without the cast, bytes from 128 up would be negative where char is signed, and be trimmed
    // as blanks.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    size_t first = 0;
    size_t last = line.size();
    while (first < last && isBlank(line[first])) {
        ++first;
    }
    while (last > first && isBlank(line[last - 1])) {
        --last;
    }
    return line.substr(first, last - first);
}

std::vector<TIniEntry> ParseIniText(const std::string& text) {
    std::vector<TIniEntry> entries;
    std::string section;
    // Lines end in CR LF, LF or a lone CR; the empty lines between CR and LF are skipped.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = TrimControls(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';') {
            continue;
        }
        // A lone "[" fails this test, so the length minus 2 below cannot wrap.
        if (line.front() == '[' && line.back() == ']') {
            section = UpperAscii(line.substr(1, line.size() - 2));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        // Splits at the first '=' and keeps blanks beside it: "Port = a=b" gives key "PORT " and
        // value " a=b".
        entries.push_back({section, UpperAscii(line.substr(0, equals)), line.substr(equals + 1)});
    }
    return entries;
}

std::vector<TIniEntry> ReadIniFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads like an empty one.
    if (!file) {
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseIniText(text.str());
}

std::string TrimmedIniValue(const std::string& Value) {
    const size_t First = Value.find_first_not_of(" \t\r");
    if (First == std::string::npos) {
        return {};
    }
    return Value.substr(First, Value.find_last_not_of(" \t\r") - First + 1);
}

std::string IniPath(const std::string& Value, const std::string& Folder) {
    // An empty value stays empty; joined, it would name the folder itself.
    if (Value.empty() || !std::filesystem::path(Value).is_relative()) {
        return Value;
    }
    return (std::filesystem::path(Folder) / Value).string();
}

}  // namespace quillon
