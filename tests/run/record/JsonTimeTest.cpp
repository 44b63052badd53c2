#include "run/record/JsonTime.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// A time keeps its offset from UTC through its text; a time read from an older file has none,
// and is written back in its older form.
TEST(JsonTimeTest, TimesReadAndWriteWithTheirOffset) {
    const struct {
        const char* text;
        std::optional<int32_t> offset;  // none: not a time
        bool known;
        const char* written;
    } cases[] = {
        {"2027-01-02T08:54:14+01:00", 60, true, "2027-01-02T08:54:14+01:00"},
        {"2027-01-02T08:54:14-09:30", -570, true, "2027-01-02T08:54:14-09:30"},
        {"2027-01-02T08:54:14Z", 0, true, "2027-01-02T08:54:14+00:00"},
        {"2027-01-02 08:54:14", 0, false, "2027-01-02 08:54:14"},
        {"2027-01-02T08:54:14+1:00", std::nullopt, false, ""},
        {"2027-01-02T08:54:14+01:00x", std::nullopt, false, ""},
        {"2027-01-02X08:54:14", std::nullopt, false, ""},
        {"2027-13-02T08:54:14+01:00", std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        const std::optional<TLocalTime> time = ReadLocalTimeText(c.text);
        ASSERT_EQ(time.has_value(), c.offset.has_value()) << c.text;
        if (!time) {
            continue;
        }
        EXPECT_EQ(time->Hour, 8) << c.text;
        EXPECT_EQ(time->UtcOffsetMinutes.has_value(), c.known) << c.text;
        if (c.known) {
            EXPECT_EQ(*time->UtcOffsetMinutes, *c.offset) << c.text;
        }
        EXPECT_EQ(JsonTimeText(*time), c.written) << c.text;
    }
}

}  // namespace
}  // namespace quillon
