/*
 * Checks how product IDs are sorted into board kinds and what detection makes of the devices
 * present. The detection tests give a fake device library its devices and the calls that are to
 * fail, run DetectDevices on it, then compare the chosen indexes, the relay byte and the texts, or
 * the calls the fake logged. Each case gets a new fake, so its call numbers start afresh. A relay
 * board must be read back as well as recognised before it is used, which is why most failures here
 * are aimed at dcReadAll.
 */
#include "hardware/Detection.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/common/FakeDeviceLibrary.h"

namespace quillon {
namespace {

struct TPidCase {
    uint32_t Pid;
    TBoardKind Kind;
};

TEST(BoardKindTest, ProductIdClasses) {
    // Many of the IDs sit at the edge of a range: 0x8044 is an A/D board but 0x8045 is nothing,
    // 0x801F is a relay board but 0x8020 is nothing. Bits above the low 16 are ignored for A/D
    // boards only: 0x18042 is still one, while 0x18010 is no relay board.
    const TPidCase cases[] = {
        {0x8040, bkAD},   {0x8044, bkAD},       {0x8140, bkAD},     {0x8142, bkAD},
        {0x8144, bkAD},   {0x18042, bkAD},      {0xFFFF8040, bkAD}, {0x803F, bkNone},
        {0x8045, bkNone}, {0x8240, bkNone},     {0x8010, bkRelay},  {0x801F, bkRelay},
        {0x800F, bkNone}, {0x8020, bkNone},     {0x18010, bkNone},  {0x8110, bkNone},
        {0, bkNone},      {0xFFFFFFFF, bkNone},
    };
    for (const TPidCase& c : cases) {
        EXPECT_EQ(BoardKind(c.Pid), c.Kind) << std::hex << "PID 0x" << c.Pid;
    }
}

// ReadBack is what a relay board's outputs read as; it plays no part for an A/D board, which
// detection does not read.
struct TDevice {
    uint32_t Index;
    uint32_t Pid;
    uint32_t ReadBack;
};

// Nth counts the calls of one kind from 1 across all devices: with relay boards at 1 and 6,
// failing dcReadAll 2 and 3 spares the first board and fails both tries on the second.
struct TFailure {
    TDeviceCall Call;
    uint32_t Nth;
};

// RelayOutBefore is the relay byte handed in and RelayOut the one expected back. An index of -1
// means that no such board is in use.
struct TDetectCase {
    const char* Name;
    std::vector<TDevice> Devices;
    std::vector<TFailure> Failures;
    int32_t RelayOutBefore;
    int32_t RelayDevice;
    int32_t ADDevice;
    int32_t RelayOut;
    const char* Label;
};

TEST(DetectDevicesTest, Scenarios) {
    // With no relay board the byte handed in comes back, such as 0x3C, but when the only relay
    // board fails both read-backs the result is 255 instead. A failed read-back is tried once
    // more; among several relay boards the last one that could be read wins, together with its own
    // byte.
    const TDetectCase cases[] = {
        {"no devices", {}, {}, 255, -1, -1, 255, "Detected:\r\nNO Relays\r\nNO A/D"},
        {"no relay board keeps RelayOut",
         {{3, 0x8040, 0}},
         {},
         0x3C,
         -1,
         3,
         0x3C,
         "Detected:\r\nNO Relays\r\nA/D @ 3"},
        {"both boards",
         {{0, 0x8010, 0xF0}, {1, 0x8040, 0}},
         {},
         255,
         0,
         1,
         0xF0,
         "Detected:\r\nRelays @ 0\r\nA/D @ 1"},
        {"first read-back fails, second succeeds",
         {{4, 0x8012, 0xFE}},
         {{dcReadAll, 1}},
         255,
         4,
         -1,
         0xFE,
         "Detected:\r\nRelays @ 4\r\nNO A/D"},
        {"both read-backs fail",
         {{4, 0x8012, 0xFE}},
         {{dcReadAll, 1}, {dcReadAll, 2}},
         0x3C,
         -1,
         -1,
         255,
         "Detected:\r\nNO Relays\r\nNO A/D"},
        {"bits above the low byte are discarded",
         {{2, 0x8010, 0x12345FF7}},
         {},
         255,
         2,
         -1,
         0xF7,
         "Detected:\r\nRelays @ 2\r\nNO A/D"},
        {"two A/D boards: the higher index wins",
         {{2, 0x8040, 0}, {5, 0x8041, 0}},
         {},
         255,
         -1,
         5,
         255,
         "Detected:\r\nNO Relays\r\nA/D @ 5"},
        {"0x8142 is an A/D board",
         {{7, 0x8142, 0}},
         {},
         255,
         -1,
         7,
         255,
         "Detected:\r\nNO Relays\r\nA/D @ 7"},
        {"ignored product IDs",
         {{1, 0x8020, 0}, {2, 0x18010, 0}, {3, 0x8045, 0}},
         {},
         255,
         -1,
         -1,
         255,
         "Detected:\r\nNO Relays\r\nNO A/D"},
        {"0x801F is a relay board at the top index",
         {{31, 0x801F, 0x7F}},
         {},
         255,
         31,
         -1,
         0x7F,
         "Detected:\r\nRelays @ 31\r\nNO A/D"},
        {"a device whose query fails is passed over",
         {{1, 0x8010, 0xF0}, {6, 0x8040, 0}},
         {{dcQueryDeviceInfo, 1}},
         255,
         -1,
         6,
         255,
         "Detected:\r\nNO Relays\r\nA/D @ 6"},
        {"two good relay boards: the later one and its read-back",
         {{1, 0x8010, 0xFE}, {6, 0x8011, 0xFD}},
         {},
         255,
         6,
         -1,
         0xFD,
         "Detected:\r\nRelays @ 6\r\nNO A/D"},
        {"a later relay board that fails twice keeps the earlier board's read-back",
         {{1, 0x8010, 0xFE}, {6, 0x8011, 0xFD}},
         {{dcReadAll, 2}, {dcReadAll, 3}},
         255,
         1,
         -1,
         0xFE,
         "Detected:\r\nRelays @ 1\r\nNO A/D"},
        {"an earlier relay board that fails twice gives way to a later one",
         {{1, 0x8010, 0xFE}, {6, 0x8011, 0xFD}},
         {{dcReadAll, 1}, {dcReadAll, 2}},
         255,
         6,
         -1,
         0xFD,
         "Detected:\r\nRelays @ 6\r\nNO A/D"},
    };
    for (const TDetectCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeDeviceLibrary library;
        for (const TDevice& device : c.Devices) {
            library.AddDevice(device.Index, device.Pid, device.ReadBack);
        }
        for (const TFailure& failure : c.Failures) {
            library.FailCall(failure.Call, failure.Nth, 4);
        }
        const TDetection found = DetectDevices(library, c.RelayOutBefore);
        EXPECT_EQ(found.RelayDevice, c.RelayDevice);
        EXPECT_EQ(found.ADDevice, c.ADDevice);
        EXPECT_EQ(found.RelayOut, c.RelayOut);
        EXPECT_EQ(found.DetectLabel, c.Label);
    }
}

// The order is part of the contract: all 32 indexes are closed, present or not, before the devices
// are asked for.
TEST(DetectDevicesTest, ClosesAllIndexesThenQueriesOnlyPresentOnes) {
    TFakeDeviceLibrary library;
    library.AddDevice(9, 0x8010, 255);
    library.AddDevice(20, 0x8040);
    DetectDevices(library, 255);

    // The closes fill entries 0 to 31 and dcGetDevices is entry 32, so the log needs at least 33
    // entries before it is indexed below.
    ASSERT_GE(library.Log.size(), 33u);
    for (uint32_t index = 0; index < 32; ++index) {
        EXPECT_EQ(library.Log[index].Call, dcCloseDevice);
        EXPECT_EQ(library.Log[index].Index, index);
    }
    EXPECT_EQ(library.Log[32].Call, dcGetDevices);
    const std::vector<TFakeCall> queries = library.CallsOf(dcQueryDeviceInfo);
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].Index, 9u);
    EXPECT_EQ(queries[1].Index, 20u);
    // One read-back of the relay board, none of the A/D board, no writes.
    ASSERT_EQ(library.CallCount(dcReadAll), 1u);
    EXPECT_EQ(library.CallsOf(dcReadAll)[0].Index, 9u);
    EXPECT_EQ(library.CallCount(dcWriteAll), 0u);
}

// A failed close must not end the detection or rule out a board: the one at index 0 is still found
// and its 0xFB read back.
TEST(DetectDevicesTest, FailedCloseIsIgnored) {
    TFakeDeviceLibrary library;
    library.AddDevice(0, 0x8010, 0xFB);
    library.FailCall(dcCloseDevice, 1, 31, 32);
    const TDetection found = DetectDevices(library, 255);
    EXPECT_EQ(found.RelayDevice, 0);
    EXPECT_EQ(found.RelayOut, 0xFB);
}

// The report names the boards in use by their product IDs: a board passed over lends it neither.
TEST(DetectDevicesTest, NamesTheBoardsInUseByProductId) {
    // In the last case the board at 6 is recognised but cannot be read, so the text must carry
    // 0x8010 from the board at 1, not 0x8011.
    const struct {
        const char* name;
        std::vector<TDevice> devices;
        std::vector<TFailure> failures;
        const char* boards;
    } cases[] = {
        {"none", {}, {}, "no relay board, no A/D board"},
        {"both",
         {{0, 0x8010, 0xF0}, {1, 0x8142, 0}},
         {},
         "relay board 0x8010 @ 0, A/D board 0x8142 @ 1"},
        {"a later relay board that fails twice",
         {{1, 0x8010, 0xFE}, {6, 0x8011, 0xFD}, {7, 0x8040, 0}},
         {{dcReadAll, 2}, {dcReadAll, 3}},
         "relay board 0x8010 @ 1, A/D board 0x8040 @ 7"},
    };
    for (const auto& c : cases) {
        TFakeDeviceLibrary library;
        for (const TDevice& device : c.devices) {
            library.AddDevice(device.Index, device.Pid, device.ReadBack);
        }
        for (const TFailure& failure : c.failures) {
            library.FailCall(failure.Call, failure.Nth, 4);
        }
        EXPECT_EQ(DetectDevices(library, 255).Boards, c.boards) << c.name;
    }
}

}  // namespace
}  // namespace quillon
