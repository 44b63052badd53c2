/*
 * Forwards the device interface to functions found by name in a shared library. Load builds the
 * object, fills its function pointers and hands it out only when all are set, so the methods below
 * call through them without a null check. The object owns the loaded library, which keeps the
 * pointers valid for as long as it lives.
 */
#include "hardware/SharedDeviceLibrary.h"

#include <type_traits>

#include "hardware/DeviceCall.h"

namespace quillon {

std::unique_ptr<TSharedDeviceLibrary> TSharedDeviceLibrary::Load(const std::string& path,
                                                                 std::string& message) {
    std::string error;
    std::unique_ptr<TSharedLibrary> shared = TSharedLibrary::Load(path, error);
    if (!shared) {
        message = "Cannot load device library " + path + ": " + error;
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    std::unique_ptr<TSharedDeviceLibrary> library(new TSharedDeviceLibrary(std::move(shared)));
    const auto find = [&](TDeviceCall call, auto& pointer) {
        void* symbol = library->Library_->Find(kDeviceCallNames[call]);
        if (symbol == nullptr) {
            message = "Cannot use device library " + path + ": it lacks " + kDeviceCallNames[call];
            return false;
        }
        // decltype(pointer) is a reference type, and the cast needs the bare function pointer
        // type, so the reference is stripped first.
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(symbol);
        return true;
    };
    // && stops at the first call not found, so message names that one alone, in the order listed
    // here.
    const bool complete =
        find(dcGetDevices, library->CallGetDevices) &&
        find(dcQueryDeviceInfo, library->CallQueryDeviceInfo) &&
        find(dcCloseDevice, library->CallCloseDevice) && find(dcReadAll, library->CallReadAll) &&
        find(dcWriteAll, library->CallWriteAll) && find(dcSetConfig, library->CallSetConfig) &&
        find(dcGetScanV, library->CallGetScanV);
    if (!complete) {
        // Dropping library here also unloads the shared library, so no half-filled object gets
        // out.
        return nullptr;
    }
    return library;
}

uint32_t TSharedDeviceLibrary::GetDevices() {
    return CallGetDevices();
}

uint32_t TSharedDeviceLibrary::QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name,
                                               void* dioBytes, void* counters, void* flags) {
    return CallQueryDeviceInfo(index, pid, name, dioBytes, counters, flags);
}

uint32_t TSharedDeviceLibrary::Kestrix_CloseDevice(uint32_t index) {
    return CallCloseDevice(index);
}

uint32_t TSharedDeviceLibrary::DIO_ReadAll(uint32_t index, void* buffer) {
    return CallReadAll(index, buffer);
}

uint32_t TSharedDeviceLibrary::DIO_WriteAll(uint32_t index, void* buffer) {
    return CallWriteAll(index, buffer);
}

uint32_t TSharedDeviceLibrary::ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length) {
    return CallSetConfig(index, block, length);
}

uint32_t TSharedDeviceLibrary::ADC_GetScanV(uint32_t index, double* volts) {
    return CallGetScanV(index, volts);
}

}  // namespace quillon
