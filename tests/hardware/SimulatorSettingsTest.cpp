/*
 * Feeds INI text through the parser and the settings conversion and checks the resulting simulator
 * settings. Lines apply in order on top of the defaults, and a value that cannot be used leaves
 * the earlier one standing.
 */
#include "hardware/simulator/SimulatorSettings.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TSimulatorSettings FromText(const std::string& text) {
    return SimulatorSettingsFromIni(ParseIniText(text));
}

TEST(SimulatorSettingsTest, DefaultsWithoutTheSection) {
    // PS1 and NOISE are valid keys, but outside the SIMULATOR section they must have no effect.
    const TSimulatorSettings settings = FromText("[GENERAL]\nPSMAX=4\nPS1=9\nNOISE=1\n");
    for (double supply : settings.SupplyV) {
        EXPECT_EQ(supply, 5);
    }
    EXPECT_EQ(settings.NoiseV, 0.005);
    EXPECT_EQ(settings.OffsetV, 0);
    EXPECT_EQ(settings.RelayWord, 255);
    EXPECT_TRUE(settings.RelayBoard);
    EXPECT_TRUE(settings.ADBoard);
}

TEST(SimulatorSettingsTest, EveryKeyApplies) {
    // Section and key names match in either case, a space after the equals sign is allowed, and $
    // marks a hexadecimal relay word. PS1 to PS8 fill indices 0 to 7.
    const TSimulatorSettings settings = FromText(
        "[simulator]\nps1=12\nPS8=-3.5\nNOISE=0.01\nOFFSET= 0.25\nRELAYS=$F0\n"
        "RELAYBOARD=0\nADBOARD=0\n");
    EXPECT_EQ(settings.SupplyV[0], 12);
    EXPECT_EQ(settings.SupplyV[1], 5);
    EXPECT_EQ(settings.SupplyV[7], -3.5);
    EXPECT_EQ(settings.NoiseV, 0.01);
    EXPECT_EQ(settings.OffsetV, 0.25);
    EXPECT_EQ(settings.RelayWord, 0xF0);
    EXPECT_FALSE(settings.RelayBoard);
    EXPECT_FALSE(settings.ADBoard);
}

struct TOffsetCase {
    const char* Value;
    double Expected;
};

TEST(SimulatorSettingsTest, NumberConversion) {
    const TOffsetCase cases[] = {
        {"+0.1", 0.1}, {"-2", -2},   {"1e-3", 0.001}, {".5", 0.5},    {"3.", 3},
        {"0.1x", 0.7}, {"1,5", 0.7}, {"", 0.7},       {"nan", 0.7},   {"inf", 0.7},
        {"+-1", 0.7},  {"+", 0.7},   {"0x10", 0.7},   {"1e999", 0.7}, {"- 1", 0.7},
    };
    for (const TOffsetCase& c : cases) {
        // The first OFFSET differs from the default of 0, so a refused second value shows as 0.7
        // kept rather than as a reset.
        const TSimulatorSettings settings =
            FromText(std::string("[SIMULATOR]\nOFFSET=0.7\nOFFSET=") + c.Value + "\n");
        EXPECT_EQ(settings.OffsetV, c.Expected) << "OFFSET=" << c.Value;
    }
}

TEST(SimulatorSettingsTest, ValuesThatDoNotFitKeepTheEarlierOne) {
    // The relay word must be a whole number from 0 to 65535 and noise may not be negative. The
    // space in "PS1 =1" makes it a different key, so supply 0 stays at 5.
    const TSimulatorSettings settings = FromText(
        "[SIMULATOR]\nPS3=7\nPS3=seven\nNOISE=-0.1\nRELAYS=65536\nRELAYS=-1\nRELAYS=12.0\n"
        "RELAYBOARD=2\nADBOARD=yes\nPS9=1\nPS0=1\nPS1 =1\n");
    EXPECT_EQ(settings.SupplyV[2], 7);
    EXPECT_EQ(settings.SupplyV[0], 5);
    EXPECT_EQ(settings.SupplyV[7], 5);
    EXPECT_EQ(settings.NoiseV, 0.005);
    EXPECT_EQ(settings.RelayWord, 255);
    EXPECT_TRUE(settings.RelayBoard);
    EXPECT_TRUE(settings.ADBoard);
}

TEST(SimulatorSettingsTest, LaterLinesWinAndBoardsComeBack) {
    // A section may be opened again and carries on from its earlier values. RELAYS ends at 65535,
    // the largest word that fits.
    const TSimulatorSettings settings = FromText(
        "[SIMULATOR]\nRELAYS=0\nADBOARD=0\n[OTHER]\nRELAYS=1\n[SIMULATOR]\nADBOARD=1\n"
        "RELAYS=65535\n");
    EXPECT_EQ(settings.RelayWord, 0xFFFF);
    EXPECT_TRUE(settings.ADBoard);
}

}  // namespace
}  // namespace quillon
