#pragma once

#include <memory>
#include <string>

#include "hardware/DeviceLibrary.h"
#include "hardware/DeviceLibraryCalls.h"
#include "platform/SharedLibrary.h"

namespace quillon {

// A device library loaded at run time from a shared library that exports the seven calls
// with C linkage. Unloaded when destroyed.
class TSharedDeviceLibrary final : public TDeviceLibrary {
  public:
    // Loads the library at path (passed to the loader as it is) and looks up all seven calls.
    // Null when it does not load or lacks a call; message then says why.
    static std::unique_ptr<TSharedDeviceLibrary> Load(const std::string& path,
                                                      std::string& message);
    TSharedDeviceLibrary(const TSharedDeviceLibrary&) = delete;
    TSharedDeviceLibrary& operator=(const TSharedDeviceLibrary&) = delete;

    uint32_t GetDevices() override;
    uint32_t QueryDeviceInfo(uint32_t index, uint32_t* pid, void* name, void* dioBytes,
                             void* counters, void* flags) override;
    uint32_t Kestrix_CloseDevice(uint32_t index) override;
    uint32_t DIO_ReadAll(uint32_t index, void* buffer) override;
    uint32_t DIO_WriteAll(uint32_t index, void* buffer) override;
    uint32_t ADC_SetConfig(uint32_t index, uint8_t* block, uint32_t* length) override;
    uint32_t ADC_GetScanV(uint32_t index, double* volts) override;

  private:
    explicit TSharedDeviceLibrary(std::unique_ptr<TSharedLibrary> library)
        : Library_(std::move(library)) {}

    std::unique_ptr<TSharedLibrary> Library_;
    decltype(&quillon::GetDevices) CallGetDevices = nullptr;
    decltype(&quillon::QueryDeviceInfo) CallQueryDeviceInfo = nullptr;
    decltype(&quillon::Kestrix_CloseDevice) CallCloseDevice = nullptr;
    decltype(&quillon::DIO_ReadAll) CallReadAll = nullptr;
    decltype(&quillon::DIO_WriteAll) CallWriteAll = nullptr;
    decltype(&quillon::ADC_SetConfig) CallSetConfig = nullptr;
    decltype(&quillon::ADC_GetScanV) CallGetScanV = nullptr;
};

}  // namespace quillon
