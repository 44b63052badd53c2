#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillon {

// The seven operations of the device library, for logs, fault injection and symbol lookup.
enum TDeviceCall : uint8_t {
    dcGetDevices,
    dcQueryDeviceInfo,
    dcCloseDevice,
    dcReadAll,
    dcWriteAll,
    dcSetConfig,
    dcGetScanV,
};

constexpr std::size_t kDeviceCallCount = 7;

// The names the library exports them under.
constexpr std::array<const char*, kDeviceCallCount> kDeviceCallNames = {
    "GetDevices",   "QueryDeviceInfo", "Kestrix_CloseDevice", "DIO_ReadAll",
    "DIO_WriteAll", "ADC_SetConfig",   "ADC_GetScanV"};

// The codes our own libraries return, taken from the system error numbers a maker's library
// passes on.
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorDeviceNotConnected = 1167;

}  // namespace quillon
