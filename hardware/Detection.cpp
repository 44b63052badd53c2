/*
 * Picks one relay board and one A/D board out of the library's device mask and words the result
 * for display. DetectDevices closes every index, fetches the mask, then sorts each reported
 * product ID through BoardKind; a relay board must also answer ReadBack before it is taken. The
 * scan runs upward and later finds overwrite earlier ones, so each device number and its product
 * ID change together.
 */
#include "hardware/Detection.h"

#include <cstdio>

namespace quillon {

// One index per bit of the 32-bit mask; a larger count would shift 1u by more than the type
// allows.
constexpr uint32_t kIndexCount = 32;

TBoardKind BoardKind(uint32_t pid) {
    // Clears bit 8 and the upper half: 0x8142 becomes 0x8042 and counts as an A/D board, while
    // 0x18010 matches neither range.
    const uint32_t adPid = pid & 0xFEFF;
    if (adPid >= 0x8040 && adPid <= 0x8044) {
        return bkAD;
    }
    if (pid >= 0x8010 && pid <= 0x801F) {
        return bkRelay;
    }
    return bkNone;
}

// One read-back, retried once: a board can miss a single request.
static bool ReadBack(TDeviceLibrary& library, uint32_t index, int32_t& relayOut) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        uint32_t word = 0;
        if (library.DIO_ReadAll(index, &word) == 0) {
            // Written only on success, so after two failures the caller's value is untouched.
            relayOut = static_cast<int32_t>(word & 0xFF);
            return true;
        }
    }
    return false;
}

static std::string Board(const char* what, int32_t index, uint32_t pid) {
    if (index == kNoDevice) {
        return std::string("no ") + what;
    }
    char id[16];
    std::snprintf(id, sizeof id, "0x%04X", static_cast<unsigned>(pid));
    return std::string(what) + " " + id + " @ " + std::to_string(index);
}

TDetection DetectDevices(TDeviceLibrary& library, int32_t relayOut) {
    TDetection found;
    found.RelayOut = relayOut;
    for (uint32_t index = 0; index < kIndexCount; ++index) {
        library.Kestrix_CloseDevice(index);
    }
    uint32_t relayPid = 0;
    uint32_t adPid = 0;
    const uint32_t mask = library.GetDevices();
    for (uint32_t index = 0; index < kIndexCount; ++index) {
        if ((mask & (1u << index)) == 0) {
            continue;
        }
        uint32_t pid = 0;
        if (library.QueryDeviceInfo(index, &pid, nullptr, nullptr, nullptr, nullptr) != 0) {
            continue;
        }
        switch (BoardKind(pid)) {
            case bkAD:
                found.ADDevice = static_cast<int32_t>(index);
                adPid = pid;
                break;
            case bkRelay:
                if (ReadBack(library, index, found.RelayOut)) {
                    found.RelayDevice = static_cast<int32_t>(index);
                    relayPid = pid;
                } else if (found.RelayDevice == kNoDevice) {
                    found.RelayOut = kAllRelaysOpen;
                }
                break;
            case bkNone:
                break;
        }
    }
    found.DetectLabel = "Detected:";
    found.DetectLabel += found.RelayDevice == kNoDevice
                             ? "\r\nNO Relays"
                             : "\r\nRelays @ " + std::to_string(found.RelayDevice);
    found.DetectLabel +=
        found.ADDevice == kNoDevice ? "\r\nNO A/D" : "\r\nA/D @ " + std::to_string(found.ADDevice);
    found.Boards = Board("relay board", found.RelayDevice, relayPid) + ", " +
                   Board("A/D board", found.ADDevice, adPid);
    return found;
}

}  // namespace quillon
