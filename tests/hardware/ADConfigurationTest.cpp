/*
 * Checks how the A/D board is configured and how its zero offset, the tare, is taken, against a
 * fake library that records calls and fails on request. Taking the tare configures the board first
 * and then scans it, and channel 0 of the scan becomes the offset. The tests follow what survives
 * each failure: a failed configuration does not stop the scan, while a failed scan or an unusable
 * reading keeps the offset passed in.
 */
#include "hardware/ADConfiguration.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/common/FakeDeviceLibrary.h"

namespace quillon {
namespace {

class ADConfigurationTest : public testing::Test {
  protected:
    void SetUp() override { Library.AddDevice(5, 0x8040); }

    TFakeDeviceLibrary Library;
};

TEST_F(ADConfigurationTest, SendsTheFixedBlockWithLength20) {
    const TADOutcome outcome = ConfigureAD(Library, 5);
    EXPECT_EQ(outcome.Code, 0u);
    EXPECT_EQ(outcome.Message, "");
    const std::vector<TFakeCall> calls = Library.CallsOf(dcSetConfig);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Index, 5u);
    EXPECT_EQ(calls[0].Length, 20u);
    const std::vector<uint8_t> expected = {1, 1, 1, 1, 1, 1, 1, 1,    1,    1,
                                           1, 1, 1, 1, 1, 1, 0, 0x14, 0x70, 0x0F};
    EXPECT_EQ(calls[0].Block, expected);
}

TEST_F(ADConfigurationTest, FailureGivesCodeAndText) {
    Library.FailCall(dcSetConfig, 1, 1167);
    const TADOutcome outcome = ConfigureAD(Library, 5);
    EXPECT_EQ(outcome.Code, 1167u);
    EXPECT_EQ(outcome.Message, "Error 1167 configuring A/D.");
}

TEST_F(ADConfigurationTest, TareTakesRawChannelZero) {
    // Only the first reading matters; the other channels differ so that a mix-up would show, and
    // the previous offset of 0.5 is replaced.
    Library.Scan = {0.012, 0.7, 0.3};
    const TTareOutcome tare = TareAD(Library, 5, 0.5);
    EXPECT_TRUE(tare.Taken);
    EXPECT_DOUBLE_EQ(tare.TareV, 0.012);
    EXPECT_EQ(tare.Message, "");
    ASSERT_EQ(Library.Log.size(), 2u);
    EXPECT_EQ(Library.Log[0].Call, dcSetConfig);
    EXPECT_EQ(Library.Log[1].Call, dcGetScanV);
    EXPECT_EQ(Library.Log[1].Index, 5u);
    // The offset is taken off before scaling: 1.012 - 0.012 = 1, which scales to 10. The tolerance
    // absorbs the rounding of the subtraction.
    EXPECT_NEAR(ScaledADVolts(1.012, tare.TareV), 10.0, 1e-12);
}

TEST_F(ADConfigurationTest, NegativeTareHasNoBound) {
    Library.Scan = {-3.25};
    const TTareOutcome tare = TareAD(Library, 5, 0);
    EXPECT_TRUE(tare.Taken);
    EXPECT_DOUBLE_EQ(tare.TareV, -3.25);
    EXPECT_DOUBLE_EQ(ScaledADVolts(-3.25, tare.TareV), 0);
}

TEST_F(ADConfigurationTest, TareGoesOnAfterAFailedConfiguration) {
    // The scan still supplies the offset, and the configuration's message is kept beside a
    // successful tare.
    Library.FailCall(dcSetConfig, 1, 12);
    Library.Scan = {0.02};
    const TTareOutcome tare = TareAD(Library, 5, 0);
    EXPECT_TRUE(tare.Taken);
    EXPECT_DOUBLE_EQ(tare.TareV, 0.02);
    EXPECT_EQ(tare.Message, "Error 12 configuring A/D.");
}

TEST_F(ADConfigurationTest, FailedScanKeepsThePreviousOffset) {
    struct TCase {
        bool ConfigFails;
    };
    for (const TCase c : {TCase{false}, TCase{true}}) {
        SCOPED_TRACE(c.ConfigFails ? "configuration failed too" : "configuration succeeded");
        // Each case gets its own library, so a failure planned for one does not reach the other.
        TFakeDeviceLibrary library;
        library.AddDevice(5, 0x8040);
        if (c.ConfigFails) {
            library.FailCall(dcSetConfig, 1, 12);
        }
        library.FailCall(dcGetScanV, 1, 9);
        library.Scan = {0.3};
        const TTareOutcome tare = TareAD(library, 5, 0.015);
        EXPECT_FALSE(tare.Taken);
        EXPECT_DOUBLE_EQ(tare.TareV, 0.015);
        // A failed scan is reported in the same words as a failed configuration, and when both
        // fail its code 9 takes the place of 12.
        EXPECT_EQ(tare.Message, "Error 9 configuring A/D.");
    }
}

TEST_F(ADConfigurationTest, AChannelZeroThatIsNotANumberIsRefused) {
    // None of these could serve as an offset, because every voltage corrected with them would be
    // NaN or infinite. The scan itself succeeds here, so the refusal rests on the value alone.
    const std::pair<double, const char*> cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& [reading, text] : cases) {
        Library.Scan = {reading};
        const TTareOutcome tare = TareAD(Library, 5, 0.0125);
        EXPECT_FALSE(tare.Taken) << text;
        EXPECT_DOUBLE_EQ(tare.TareV, 0.0125);
        EXPECT_EQ(tare.Message, std::string("Tare refused: A/D channel 0 reads ") + text +
                                    "; the offset stays 0.0125V.");
    }
}

}  // namespace
}  // namespace quillon
