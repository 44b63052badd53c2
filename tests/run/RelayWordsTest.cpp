#include "run/RelayWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillon {
namespace {

TEST(WantedRelayWord, ClosesRelaysFromOnToOffInclusive) {
    TTestPlan plan;  // relay i closed from i to 16 - i
    const std::pair<double, uint16_t> cases[] = {
        {0.0, 0xFE},  // only PS1 closed
        {0.99, 0xFE},   {1.0, 0xFC},   {5.0, 0xC0},
        {11.0, 0xC0},   {11.01, 0xE0}, {16.0, 0xFE},  // PS1 still closed at its Off
        {16.001, 0xFF}, {899.0, 0xFF},
    };
    for (const auto& [secs, word] : cases) {
        EXPECT_EQ(WantedRelayWord(plan, secs), word) << secs;
    }
}

TEST(WantedRelayWord, RelaysBeyondTheCountStayOpenAndHighByteClear) {
    TTestPlan plan;
    plan.PSCount = 3;
    plan.Plan[5] = {0, 900, "PS6", 0, 5, 0.1};
    EXPECT_EQ(WantedRelayWord(plan, 5.0), 0xF8);
    TPData& p = plan.Plan[2];
    p.On = p.Off = 7;  // closed only at that instant
    EXPECT_EQ(WantedRelayWord(plan, 7.0) & 0x04, 0);
    EXPECT_EQ(WantedRelayWord(plan, 7.001) & 0x04, 0x04);
}

// Limits that binary holds exactly: 5.25 +- 0.25 and 12 +- 0.5.
TEST(FaultWord, ComparesOnlyClosedRelaysInUseStrictly) {
    TTestPlan plan;
    plan.PSCount = 3;
    plan.Plan[0].TarV = 5.25;
    plan.Plan[0].TolV = 0.25;
    plan.Plan[1].TarV = 12.0;
    plan.Plan[1].TolV = 0.5;
    constexpr double kUp = std::numeric_limits<double>::infinity();
    // PS1, PS2 and PS4 closed, PS3 open; PS4 is not in use, so it is never compared.
    constexpr uint16_t kWanted = 0xF4;
    struct TCase {
        double PS1, PS2;
        uint16_t Faults;
    };
    const TCase cases[] = {
        {5.5, 11.5, 0x00},  // both exactly at a limit: pass
        {5.0, 12.5, 0x00},
        {std::nextafter(5.5, kUp), 12.0, 0x01},  // just beyond: fail
        {std::nextafter(5.0, -kUp), 12.0, 0x01},
        {5.25, std::nextafter(11.5, -kUp), 0x02},
        {5.25, std::nextafter(12.5, kUp), 0x02},
    };
    std::array<double, kChannelCount> readings{};
    readings.fill(-100.0);  // PS3 and PS4 far off
    for (const TCase& c : cases) {
        readings[0] = c.PS1;
        readings[1] = c.PS2;
        EXPECT_EQ(FaultWord(plan, readings, kWanted), c.Faults) << c.PS1 << " " << c.PS2;
    }
    EXPECT_EQ(FaultWord(plan, readings, 0xFF), 0) << "all open";
}

// A closed relay passes only on a finite reading provably within its tolerance: a NaN or an
// infinity anywhere in the comparison is a fault, never a pass.
TEST(FaultWord, WhatIsNotAFiniteReadingWithinToleranceFails) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct TCase {
        double Reading, TarV, TolV;
        uint16_t Wanted, Faults;
    };
    const TCase cases[] = {
        {5.05, 5, 0.1, 0xFE, 0x00},   {kNaN, 5, 0.1, 0xFE, 0x01},  {-kNaN, 5, 0.1, 0xFE, 0x01},
        {kInf, 5, 0.1, 0xFE, 0x01},   {-kInf, 5, 0.1, 0xFE, 0x01}, {kInf, 5, kInf, 0xFE, 0x01},
        {5.0, kNaN, 0.1, 0xFE, 0x01}, {5.0, 5, kNaN, 0xFE, 0x01},  {kNaN, 5, 0.1, 0xFF, 0x00},
    };
    for (const TCase& c : cases) {
        TTestPlan plan;
        plan.Plan[0].TarV = c.TarV;
        plan.Plan[0].TolV = c.TolV;
        std::array<double, kChannelCount> readings{};
        readings[0] = c.Reading;
        EXPECT_EQ(FaultWord(plan, readings, c.Wanted), c.Faults)
            << c.Reading << " against " << c.TarV << " +- " << c.TolV;
    }
}

TEST(FaultText, ListsFaultedRelaysInOrder) {
    TTestPlan plan;
    plan.Plan[2].TarV = 12;
    std::array<double, kChannelCount> readings{};
    readings[1] = 4.62;
    readings[2] = 0.03;
    EXPECT_EQ(FaultText(plan, readings, 0x06),
              "PS2, expected 5V, got 4.62V; PS3, expected 12V, got 0.03V. Click Reset or Resume "
              "to clear this fault.");
    EXPECT_EQ(FaultText(plan, readings, 0x02),
              "PS2, expected 5V, got 4.62V. Click Reset or Resume to clear this fault.");
}

TEST(RecoveryStepWord, OpensHighestClosedRelayFirstWhateverTheCount) {
    EXPECT_EQ(RecoveryStepWord(0xED, 255), 0xFD);  // relays 2 and 5 closed: 5 first
    EXPECT_EQ(RecoveryStepWord(0xFD, 255), 0xFF);
    EXPECT_EQ(RecoveryStepWord(0x7F, 255), 0xFF);  // relay 8 closed, however many are in use
    EXPECT_EQ(RecoveryStepWord(255, 255), std::nullopt);
}

TEST(ADFaultText, NamesTheErrorInsteadOfAVoltage) {
    EXPECT_EQ(ADFaultText(4),
              "A/D not answering: Error 4 reading from A/D. Click Reset or Resume to clear this "
              "fault.");
    EXPECT_EQ(ADReadErrorText(4), "Error 4 reading from A/D (will retry).");
}

TEST(WithoutLastLine, CutsBeforeTheLastCarriageReturn) {
    EXPECT_EQ(WithoutLastLine("Stopped.\r\n(Resetting relays first...)"), "Stopped.");
    EXPECT_EQ(WithoutLastLine("a\r\nb\r\nc"), "a\r\nb");
    EXPECT_EQ(WithoutLastLine("no break"), "no break");
}

}  // namespace
}  // namespace quillon
