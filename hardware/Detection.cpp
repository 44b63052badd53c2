/*
 * Finds the relay board and the A/D board among the connected devices and reads back the relay
 * state. DetectDevices closes the indexes, asks for the device mask, sorts the reported devices by
 * product ID through BoardKind and confirms a relay board with ReadBack. The label is built last,
 * from the boards finally chosen.
 */
#include "hardware/Detection.h"

namespace quillon {

constexpr uint32_t kIndexCount = 32;

TBoardKind BoardKind(uint32_t pid) {
    // 0x8140 becomes 0x8040 here and counts as A/D. The relay test uses the unmasked pid, so
    // 0x8110 is no relay board.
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
            // Written only on success: a board that fails both attempts leaves the caller's value
            // untouched.
            relayOut = static_cast<int32_t>(word & 0xFF);
            return true;
        }
    }
    return false;
}

TDetection DetectDevices(TDeviceLibrary& library, int32_t relayOut) {
    TDetection found;
    found.RelayOut = relayOut;
    for (uint32_t index = 0; index < kIndexCount; ++index) {
        library.Kestrix_CloseDevice(index);
    }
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
                break;
            case bkRelay:
                if (ReadBack(library, index, found.RelayOut)) {
                    found.RelayDevice = static_cast<int32_t>(index);
                } else if (found.RelayDevice == kNoDevice) {
                    // A later board can still replace this: if index 2 fails and index 5 reads
                    // 0xFE, the result is device 5 with 0xFE.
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
    return found;
}

}  // namespace quillon
