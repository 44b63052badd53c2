#include "platform/LocalClock.h"

#include <gtest/gtest.h>

#include <time.h>
#include <cstdlib>
#include <string>

namespace quillon {
namespace {

// The clock tells the zone's offset with its time; POSIX zones count west as positive, the
// offset east.
TEST(SystemClockTest, TellsTheZonesOffsetFromUtc) {
    const char* before = std::getenv("TZ");
    const std::string kept = before != nullptr ? before : "";
    const struct {
        const char* zone;
        int32_t offset;
    } cases[] = {{"UTC0", 0}, {"IST-5:30", 330}, {"BRT3", -180}, {"NPT-5:45", 345}};
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        const TLocalTime now = TSystemClock().Now();
        ASSERT_TRUE(now.UtcOffsetMinutes) << c.zone;
        EXPECT_EQ(*now.UtcOffsetMinutes, c.offset) << c.zone;
    }
    if (before != nullptr) {
        setenv("TZ", kept.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
}  // namespace quillon
