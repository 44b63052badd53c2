#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/ScratchFiles.h"

namespace quillon::testkit {

// Fields of one CSV line (without its line break), quotes undone as a spreadsheet does.
inline std::vector<std::string> SplitCsv(const std::string& Line) {
    std::vector<std::string> Fields(1);
    bool InQuotes = false;
    for (size_t i = 0; i < Line.size(); ++i) {
        const char Ch = Line[i];
        if (InQuotes && Ch == '"' && i + 1 < Line.size() && Line[i + 1] == '"') {
            Fields.back() += '"';
            ++i;
        } else if (Ch == '"') {
            InQuotes = !InQuotes;
        } else if (Ch == ',' && !InQuotes) {
            Fields.emplace_back();
        } else {
            Fields.back() += Ch;
        }
    }
    return Fields;
}

// The lines of a file, each without its CR LF.
inline std::vector<std::string> Lines(const std::string& Path) {
    const std::string Text = ReadWholeFile(Path);
    std::vector<std::string> Result;
    size_t Start = 0;
    for (size_t End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2) {
        Result.push_back(Text.substr(Start, End - Start));
    }
    EXPECT_EQ(Start, Text.size()) << "text after the last CR LF";
    return Result;
}

}  // namespace quillon::testkit
