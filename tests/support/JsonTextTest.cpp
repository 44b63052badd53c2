/*
 * Builds TJson values, writes them with Text and reads text back with Parse, which gives either a
 * value or nothing plus an error naming line, column and reason. The first tests compare the two
 * directions with each other; the later ones feed Parse broken or shortened text and expect it to
 * refuse. Set and Add return the value they work on, so documents are built in one chained
 * expression.
 */
#include "support/JsonText.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillon {
namespace {

TEST(JsonText, WhatIsWrittenReadsBackTheSame) {
    TJson relays = TJson::Array();
    relays.Add(TJson::Object().Set("On", 0).Set("TarV", 5.0).Set("TolV", 0.1));
    relays.Add(TJson::Object().Set("On", -3).Set("TarV", 1e300).Set("TolV", 1.0 / 3));
    const TJson document = TJson::Object()
                               .Set("Format", 1)
                               .Set("Customer", "M\xC3\xBCller \"4\", left\\right\r\n\ttab \x01")
                               .Set("Halted", true)
                               .Set("Ended", false)
                               .Set("Nothing", TJson())
                               .Set("Cycles", int64_t{9007199254740992})
                               .Set("Relays", relays)
                               .Set("Empty", TJson::Object());
    const std::string text = document.Text();
    std::string error;
    const std::optional<TJson> read = TJson::Parse(text, error);
    ASSERT_TRUE(read) << error;
    // Equal texts cover the whole document at once, but both could lack the same thing, so single
    // values are compared after this.
    EXPECT_EQ(read->Text(), text);
    EXPECT_EQ(read->Find("Customer")->AsString(), document.Find("Customer")->AsString());
    // Compared without tolerance: the text must carry enough digits to give back the very same
    // double.
    EXPECT_EQ(read->Find("Relays")->Items()[1].Find("TolV")->AsNumber(), 1.0 / 3);
    EXPECT_EQ(read->Find("Cycles")->AsNumber(), 9007199254740992.0);
    EXPECT_EQ(read->Find("Nothing")->Kind(), TJson::jkNull);
    // A null pointer means that there is no such member, whereas a member holding null is found
    // and has the kind jkNull.
    EXPECT_EQ(read->Find("Absent"), nullptr);
    EXPECT_NE(text.find("\"Format\": 1,\n"), std::string::npos) << text;
}

TEST(JsonText, NumbersThatAreNoNumbersAreWrittenAsNull) {
    const TJson values = TJson::Array()
                             .Add(std::numeric_limits<double>::quiet_NaN())
                             .Add(std::numeric_limits<double>::infinity());
    EXPECT_EQ(values.Text(), "[\n  null,\n  null\n]\n");
}

TEST(JsonText, EscapesGiveTheirCharacters) {
    std::string error;
    // The raw string hands the backslashes on to the parser. The pair d83d, de00 is one character:
    // 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600, which takes four bytes in UTF-8.
    const std::optional<TJson> read =
        TJson::Parse(R"(["\u00fc\u20ac\ud83d\ude00\/\b\f\n"])", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Items()[0].AsString(), "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80/\b\f\n");
}

TEST(JsonText, WhatIsNotOneValueSaysWhereAndWhy) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "line 1, column 1: the text ends where a value should be"},
        {"{\"a\": 1,}", "line 1, column 9: a member's name should be here"},
        {"[1 2]", "line 1, column 4: ',' or ']' should follow an item"},
        {"{\"a\" 1}", "line 1, column 6: ':' should follow a member's name"},
        {"\"abc", "line 1, column 5: the text ends inside a text"},
        {"01", "line 1, column 2: text after the value"},
        {"-", "line 1, column 2: a number needs digits"},
        {"1.e5", "line 1, column 3: a number needs digits after its point"},
        {"1e999", "line 1, column 1: a number out of range"},
        {"tru", "line 1, column 1: unexpected 't'"},
        {"[\n  \"\\u12\"]", "line 2, column 6: an escape '\\u' needs four hexadecimal digits"},
        {"\"\\q\"", "line 1, column 4: an unknown escape '\\q'"},
        {"\"a\nb\"", "line 1, column 3: a control character inside a text"},
        {"\"\\ud83d\\u0041\"", "line 1, column 14: a broken surrogate pair"},
        {std::string(100, '[') + std::string(100, ']'),
         "line 1, column 66: nested deeper than 64 levels"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_EQ(TJson::Parse(text, error), std::nullopt) << text;
        EXPECT_EQ(error, expected) << text;
    }
}

// A file cut short anywhere, as a crash or a power cut may leave one, is never taken for a
// whole one.
TEST(JsonText, ATextCutShortAnywhereIsNoValue) {
    const std::string text =
        TJson::Object().Set("A", TJson::Array().Add(1.5).Add("x")).Set("B", true).Text();
    // Stops two characters short of the full length. Text ends with a line feed, and leaving out
    // only that would still give a whole value.
    for (size_t length = 0; length + 1 < text.size(); ++length) {
        std::string error;
        EXPECT_EQ(TJson::Parse(text.substr(0, length), error), std::nullopt) << length;
        EXPECT_FALSE(error.empty()) << length;
    }
}

}  // namespace
}  // namespace quillon
