#include "platform/IniFile.h"

#include <fstream>
#include <sstream>

namespace quillon {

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
    std::istringstream lines(text);
    std::string raw;
    while (std::getline(lines, raw)) {
        const std::string line = TrimControls(raw);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = UpperAscii(line.substr(1, line.size() - 2));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        entries.push_back({section, UpperAscii(line.substr(0, equals)), line.substr(equals + 1)});
    }
    return entries;
}

std::vector<TIniEntry> ReadIniFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseIniText(text.str());
}

}  // namespace quillon
