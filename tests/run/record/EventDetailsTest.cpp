/*
 * Checks the texts that describe a run's events: a name for each kind of event, and a detail text
 * built from the plan, the readings, the relay word or the texts before and after a change. The
 * functions return plain strings, so a table of calls beside their expected texts is enough. One
 * plan serves the calls that need one.
 */
#include "run/record/EventDetails.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "run/record/RunRecord.h"

namespace quillon {
namespace {

TEST(EventDetails, EveryEventHasANameOfItsOwn) {
    std::set<std::string> Names;
    for (int K = reStarted; K <= kLastRunEventKind; ++K) {
        const std::string Name = EventName(static_cast<TRunEventKind>(K));
        EXPECT_FALSE(Name.empty()) << K;
        // A name without commas, quotes or line breaks can stand in a CSV field unquoted.
        EXPECT_EQ(Name.find_first_of(",\"\r\n"), std::string::npos) << Name;
        Names.insert(Name);
    }
    // A set drops duplicates, so two kinds sharing a name leave it too small. The count also
    // relies on the kinds running from 0 without gaps.
    EXPECT_EQ(Names.size(), static_cast<size_t>(kLastRunEventKind) + 1);
}

TEST(EventDetails, DetailsSayWhatTheOperatorNeedsToKnow) {
    TTestPlan Plan;
    Plan.RepeatCycleSecs = 60;
    Plan.CountdownTotalSecs = 360000;
    Plan.PSCount = 8;
    Plan.CustomerStr = "Bench 4";
    Plan.RefNumStr = "R-17";
    // Index 2 is PS3: 12 V with a tolerance of 0.25 V gives the limits 11.75 V and 12.25 V, so the
    // reading of 11.7 V is too low.
    Plan.Plan[2].TarV = 12;
    Plan.Plan[2].TolV = 0.25;
    std::array<double, kChannelCount> Readings{};
    Readings[2] = 11.7;
    // A relay word has one bit a relay, PS1 in the lowest, and a clear bit means closed: 0xEC is
    // 1110 1100, so bits 0, 1 and 4 give PS1, PS2 and PS5.
    const std::pair<std::string, std::string> Cases[] = {
        {StartedDetail(Plan),
         "Cycle 0:01:00, overall 100:00:00, 8 relays, customer \"Bench 4\", reference \"R-17\""},
        {RelayFaultDetail(Plan, Readings, 2),
         "PS3, expected 12V, got 11.7V, limits 11.75V to 12.25V"},
        {RelaysOpenedDetail(Plan, 0xEC, 0xFF),
         "Relay word 0xEC (PS1, PS2, PS5 closed) to 0xFF (all open)"},
        {RelaysOpenedDetail(Plan, 0x00, 0x7F),
         "Relay word 0x00 (PS1, PS2, PS3, PS4, PS5, PS6, "
         "PS7, PS8 closed) to 0x7F (PS8 closed)"},
        {EndedDetail(5400, 1), "Overall time 1:30:00, 1 log row"},
        {EndedDetail(360000, 6000), "Overall time 100:00:00, 6000 log rows"},
        {TareDetail(0, 0.0123456), "A/D offset 0V to 0.012346V"},
        {TareDetail(0.0125, -0.003), "A/D offset 0.0125V to -0.003V"},
        {TextsChangedDetail("A", "R", "B", "R"), "Customer \"A\" to \"B\""},
        {TextsChangedDetail("A", "R", "A", ""), "Reference \"R\" to \"\""},
        {TextsChangedDetail("", "", "A", "R"), "Customer \"\" to \"A\", reference \"\" to \"R\""},
        {TextsChangedDetail("A", "R", "A", "R"), ""},
        {DetectedDetail("Detected:\r\nRelays @ 0\r\nNO A/D"), "Detected: Relays @ 0, NO A/D"},
        {DetectedDetail("Detected:\r\nNO Relays\r\nNO A/D"), "Detected: NO Relays, NO A/D"},
        {RelaysMayBeClosedDetail(Plan, 0xFA, 30, "Error 5 writing to relays(will retry)."),
         "PS1, PS3 may still be closed: the relay board has refused to open them for 0:00:30 "
         "(Error 5 writing to relays(will retry).)"},
        {RelaysMayBeClosedDetail(Plan, 0xFB, 3725, "Error 5"),
         "PS3 may still be closed: the relay board has refused to open it for 1:02:05 (Error 5)"},
        {MissedSwitchesDetail(1), "1 relay switch of the plan never reached the relay board"},
        {MissedSwitchesDetail(12), "12 relay switches of the plan never reached the relay board"},
    };
    for (const auto& [Detail, Expected] : Cases) {
        EXPECT_EQ(Detail, Expected);
    }
    // The table holds finished strings, so this change reaches only the call below.
    Plan.PSCount = 1;
    EXPECT_NE(StartedDetail(Plan).find(", 1 relay, "), std::string::npos);
}

}  // namespace
}  // namespace quillon
