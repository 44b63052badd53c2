#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/RegistryStore.h"

namespace quillon {

// A settings key in memory, for tests: writes land at once, as in the registry. It holds
// values of any type and size, can be told to refuse opening or to fail one write, and
// counts what was done to it.
class TMemoryRegistryStore final : public TRegistryStore {
  public:
    std::unique_ptr<TRegistryKey> OpenKey(bool canCreate) override;

    // The n-th write from now (1 = the next) raises "Failed to set data"; later ones succeed.
    void FailNthWrite(int32_t n) { FailingWrite = static_cast<int32_t>(WriteLog.size()) + n; }

    void PutInteger(const std::string& name, uint32_t value);
    void PutString(const std::string& name, const std::string& value,
                   TRegDataType type = TRegDataType::rdString);
    void PutFloat(const std::string& name, double value);
    void PutRaw(const std::string& name, TRegDataType type, std::vector<uint8_t> data);

    // The stored value as a DWORD, a string (REG_SZ only: what our writes give) or an 8-byte
    // double; none when absent or of another type or size.
    std::optional<int32_t> Integer(const std::string& name) const;
    std::optional<std::string> String(const std::string& name) const;
    std::optional<double> Float(const std::string& name) const;

    bool KeyExists = false;
    bool OpenFails = false;  // the key can be neither opened nor created
    std::map<std::string, TRegistryValue> Values;
    std::vector<std::string> WriteLog;  // names of the writes tried, the failed one included
    int32_t FailingWrite = 0;           // number of the write that fails; 0 for none
    int32_t OpenKeys = 0;               // keys currently open
    // Keys closed after a write was tried: the saves, each of which a file store writes whole.
    int32_t Saves = 0;

  private:
    // The value when it has this type and, unless size is 0, this size.
    const TRegistryValue* Find(const std::string& name, TRegDataType type, size_t size) const;
};

}  // namespace quillon
