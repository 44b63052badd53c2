/*
 * Flattens what the INI parser returns into section, key and value tuples, so that one comparison
 * covers both the contents and the order of the entries.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <tuple>

namespace quillon {
namespace {

std::vector<std::tuple<std::string, std::string, std::string>> Entries(const std::string& text) {
    std::vector<std::tuple<std::string, std::string, std::string>> found;
    for (const TIniEntry& e : ParseIniText(text)) {
        found.emplace_back(e.Section, e.Key, e.Value);
    }
    return found;
}

TEST(IniFile, LinesEndInCrLfLfOrALoneCr) {
    const auto expected = std::vector<std::tuple<std::string, std::string, std::string>>{
        {"GENERAL", "PSMAX", "3"}, {"GENERAL", "X", "1"}};
    EXPECT_EQ(Entries("[General]\r\nPSMAX=3\r\nx=1\r\n"), expected);
    EXPECT_EQ(Entries("[General]\nPSMAX=3\nx=1"), expected);
    EXPECT_EQ(Entries("[General]\rPSMAX=3\rx=1\r"), expected);
}

// A line splits at its first equals sign: "key = a=b " gives "KEY " and " a=b", so blanks beside
// the sign stay while those at the line's ends go. Blanks inside section brackets stay too, and a
// key before the first header gets an empty section name.
TEST(IniFile, LineRules) {
    EXPECT_EQ(Entries("\t [gen-eral] \x01\nkey = a=b \n; psmax=1\nno equals\n[ GENERAL ]\nk=v"),
              (std::vector<std::tuple<std::string, std::string, std::string>>{
                  {"GEN-ERAL", "KEY ", " a=b"}, {" GENERAL ", "K", "v"}}));
    EXPECT_EQ(Entries("k=before any section"),
              (std::vector<std::tuple<std::string, std::string, std::string>>{
                  {"", "K", "before any section"}}));
}

TEST(IniFile, MissingFileHasNoEntries) {
    EXPECT_TRUE(ReadIniFile("/nonexistent/Quillon_6.ini").empty());
}

}  // namespace
}  // namespace quillon
