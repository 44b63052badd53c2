#pragma once

#include <cstdint>
#include <string>

#include "hardware/DeviceLibrary.h"
#include "support/BenchWiring.h"

namespace quillon {

enum TBoardKind : uint8_t { bkNone, bkAD, bkRelay };

// The board a product ID stands for. The A/D test comes first and ignores bit 8 and bits
// 16..31; the relay test compares all 32 bits.
TBoardKind BoardKind(uint32_t pid);

struct TDetection {
    int32_t RelayDevice = kNoDevice;
    int32_t ADDevice = kNoDevice;
    int32_t RelayOut = kAllRelaysOpen;
    std::string DetectLabel;  // "Detected:" and a line for each board, CR LF between
    // The boards in use by their product IDs, for the run's report: "relay board 0x8010 @ 0,
    // A/D board 0x8040 @ 1"; "no relay board", "no A/D board" for one not found.
    std::string Boards;
};

// Closes all 32 indexes, then picks the relay board and the A/D board among the devices the
// library reports; of several boards of one kind the highest index wins. A relay board is
// used when one of two read-backs succeeds, and RelayOut becomes the low byte of that word.
// A relay board whose two read-backs fail is passed over: RelayOut keeps the read-back of the
// board already selected, or becomes 255 (all open) when there is none. Without any relay
// board RelayOut stays relayOut.
TDetection DetectDevices(TDeviceLibrary& library, int32_t relayOut);

}  // namespace quillon
