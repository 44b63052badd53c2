/*
 * Plays the device boards in memory and keeps a record of how they were used. Each device
 * operation first passes through Record, which counts and logs the call and looks up a scripted
 * failure; only when that gives 0 does the operation go on to the device map. Failures must
 * therefore be scripted before the call they are meant for. A device index that was not added gets
 * kErrorDeviceNotConnected.
 */
#include "tests/common/FakeDeviceLibrary.h"

#include <algorithm>
#include <cstring>

namespace quillon {

static TFakeCall Called(TDeviceCall operation, uint32_t index = 0) {
    TFakeCall call;
    call.Call = operation;
    call.Index = index;
    return call;
}

void TFakeDeviceLibrary::AddDevice(uint32_t index, uint32_t pid, uint32_t readBack) {
    Devices_[index] = {pid, readBack};
}

void TFakeDeviceLibrary::SetReadBack(uint32_t index, uint32_t word) {
    // at throws for an index that was not added, so a mistyped index in a test does not quietly
    // create a device.
    Devices_.at(index).ReadBack = word;
}

uint32_t TFakeDeviceLibrary::ReadBack(uint32_t index) const {
    return Devices_.at(index).ReadBack;
}

void TFakeDeviceLibrary::FailCall(TDeviceCall call, uint32_t nth, uint32_t code, uint32_t count) {
    // With nth 3 and count 2, calls 3 and 4 fail. Calls already made are included in the
    // numbering, so an entry for a number already passed has no effect.
    for (uint32_t n = nth; n < nth + count; ++n) {
        Failures_[{call, n}] = code;
    }
}

uint32_t TFakeDeviceLibrary::CallCount(TDeviceCall call) const {
    return Counts_[call];
}

std::vector<TFakeCall> TFakeDeviceLibrary::CallsOf(TDeviceCall call) const {
    std::vector<TFakeCall> calls;
    for (const TFakeCall& logged : Log) {
        if (logged.Call == call) {
            calls.push_back(logged);
        }
    }
    return calls;
}

uint32_t TFakeDeviceLibrary::Record(TFakeCall call) {
    const uint32_t nth = ++Counts_[call.Call];
    Log.push_back(std::move(call));
    // Counted before the lookup, so the first call is number 1. The operation is read from the log
    // because call has been moved from.
    const auto failure = Failures_.find({Log.back().Call, nth});
    return failure == Failures_.end() ? 0 : failure->second;
}

uint32_t TFakeDeviceLibrary::GetDevices() {
    if (const uint32_t code = Record(Called(dcGetDevices))) {
        return code;
    }
    uint32_t mask = 0;
    for (const auto& [index, device] : Devices_) {
        // Devices at 0 and 1 give 1 + 2 = 3. The index must stay below 32 for the shift to be
        // valid.
        mask |= 1u << index;
    }
    return mask;
}

uint32_t TFakeDeviceLibrary::QueryDeviceInfo(uint32_t index, uint32_t* pid, void*, void*, void*,
                                             void*) {
    if (const uint32_t code = Record(Called(dcQueryDeviceInfo, index))) {
        *pid = kJunkWord;
        return code;
    }
    const auto device = Devices_.find(index);
    if (device == Devices_.end()) {
        return kErrorDeviceNotConnected;
    }
    *pid = device->second.Pid;
    return 0;
}

uint32_t TFakeDeviceLibrary::Kestrix_CloseDevice(uint32_t index) {
    if (const uint32_t code = Record(Called(dcCloseDevice, index))) {
        return code;
    }
    // Closing leaves the device in the map, so later calls to it still succeed.
    return Devices_.count(index) ? 0 : kErrorDeviceNotConnected;
}

uint32_t TFakeDeviceLibrary::DIO_ReadAll(uint32_t index, void* buffer) {
    if (const uint32_t code = Record(Called(dcReadAll, index))) {
        std::memcpy(buffer, &kJunkWord, sizeof kJunkWord);
        return code;
    }
    const auto device = Devices_.find(index);
    if (device == Devices_.end()) {
        return kErrorDeviceNotConnected;
    }
    std::memcpy(buffer, &device->second.ReadBack, sizeof device->second.ReadBack);
    return 0;
}

uint32_t TFakeDeviceLibrary::DIO_WriteAll(uint32_t index, void* buffer) {
    TFakeCall call = Called(dcWriteAll, index);
    // Copied before Record, so the log shows the word even when the write fails. Two bytes are
    // read here, while DIO_ReadAll fills four.
    std::memcpy(&call.Word, buffer, sizeof call.Word);
    if (const uint32_t code = Record(call)) {
        return code;
    }
    const auto device = Devices_.find(index);
    if (device == Devices_.end()) {
        return kErrorDeviceNotConnected;
    }
    // Reached only by a successful write; a failed one leaves the earlier read-back word.
    device->second.ReadBack = call.Word;
    return 0;
}

uint32_t TFakeDeviceLibrary::ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length) {
    TFakeCall call = Called(dcSetConfig, index);
    call.Length = *length;
    call.Block.assign(block, block + *length);
    if (const uint32_t code = Record(call)) {
        return code;
    }
    return Devices_.count(index) ? 0 : kErrorDeviceNotConnected;
}

uint32_t TFakeDeviceLibrary::ADC_GetScanV(uint32_t index, double* volts) {
    if (const uint32_t code = Record(Called(dcGetScanV, index))) {
        // Fills as many values as Scan has, so the caller's buffer needs room for 16 even when the
        // call fails.
        for (size_t channel = 0; channel < Scan.size(); ++channel) {
            volts[channel] = kJunkVolts;
        }
        return code;
    }
    if (!Devices_.count(index)) {
        return kErrorDeviceNotConnected;
    }
    std::copy(Scan.begin(), Scan.end(), volts);
    return 0;
}

}  // namespace quillon
