/*
 * Checks one statistics row as text: 4.9876 is rounded to 4.988, 3725.9 s become 1:02:05, and
 * unread relays in use show a count of 0.
 */
#include "run/files/StatsLog.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(StatsLogTest, ARowHoldsEachRelayInUseAndLeavesTheOthersEmpty) {
    TRelayStats interval;
    interval[0].Add(4.9876);
    interval[0].Add(5.0124);
    const TLocalTime time{2026, 12, 16, 3, 4, 5};
    const std::string row = StatsRowLine(time, "12/16/2026", 3725.9, 3, interval);
    EXPECT_EQ(row, "12/16/2026,3:04:05,1:02:05,4.988,5.012,5,2,,,,0,,,,0" + std::string(20, ','));
}

}  // namespace
}  // namespace quillon
