#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"

namespace quillon {

// The registry's kinds of value that the settings use; anything else reads as rdUnknown.
enum class TRegDataType : uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// A value as the key stores it: a DWORD is its 4 bytes little-endian, a string its text
// without the terminating zero, a raw value its bytes.
struct TRegistryValue {
    TRegDataType Type = TRegDataType::rdUnknown;
    std::vector<uint8_t> Data;

    bool operator==(const TRegistryValue&) const = default;
};

// "Failed to get data for 'name'" and "Failed to set data for 'name'".
ERegistryException GetDataError(const std::string& name);
ERegistryException SetDataError(const std::string& name);

// The settings key while it is open. A store may hold writes back until Close; Close (or
// destruction without Close) keeps what was written, so values written before a failure
// stay written.
class TRegistryKey {
  public:
    TRegistryKey() = default;
    virtual ~TRegistryKey() = default;
    TRegistryKey(const TRegistryKey&) = delete;
    TRegistryKey& operator=(const TRegistryKey&) = delete;

    virtual bool ValueExists(const std::string& name) const = 0;
    // None when the value is absent; raises GetDataError when it cannot be read.
    virtual std::optional<TRegistryValue> GetValue(const std::string& name) const = 0;
    // Raises SetDataError when the value cannot be stored.
    virtual void PutValue(const std::string& name, const TRegistryValue& value) = 0;
    // Ends the use of the key; raises SetDataError naming the first write it could not keep.
    virtual void Close() = 0;

    // Typed access; a value absent, of another type or of another size raises GetDataError.
    int32_t ReadInteger(const std::string& name) const;     // DWORD
    std::string ReadString(const std::string& name) const;  // string or expandable string
    double ReadFloat(const std::string& name) const;  // 8 raw bytes, IEEE double little-endian
    bool ReadBool(const std::string& name) const;     // DWORD, nonzero is true

    void WriteInteger(const std::string& name, int32_t value);
    void WriteString(const std::string& name, const std::string& value);
    void WriteFloat(const std::string& name, double value);
};

// Where the settings key lives (the registry on Windows, a file elsewhere).
class TRegistryStore {
  public:
    virtual ~TRegistryStore() = default;
    // The key, created first when canCreate and it is missing; none when it is missing (and
    // not to be created) or cannot be opened.
    virtual std::unique_ptr<TRegistryKey> OpenKey(bool canCreate) = 0;
};

}  // namespace quillon
