#pragma once

#include <memory>
#include <string>

#include "platform/RegistryStore.h"

namespace quillon {

// The settings key in the registry: the machine's key, opened anew for every load or write
// with full rights and KEY_WOW64_32KEY, so a 64-bit build shares the key of the 32-bit
// program it replaces. Writes land at once. Strings are stored as Unicode and held here in
// UTF-8.
//
// A standard user is refused full rights on the machine's key. Then the same path in the
// user's own hive serves: a write creates it and, being new, seeds it once with the machine
// key's values; until it exists a load reads the machine key as far as a standard user may
// (reading), and from then on only the user's key is used.
class TWindowsRegistryStore final : public TRegistryStore {
  public:
    // path is below the hives ("Software\\Morlan\\Quillon_6\\1.0"). With machineRefused
    // the machine key's full rights are refused as for a standard user, so a test can see the
    // user's key take over on a system that would grant them.
    TWindowsRegistryStore(std::string path, bool machineRefused);

    std::unique_ptr<TRegistryKey> OpenKey(bool canCreate) override;

  private:
    std::string Path_;
    bool MachineRefused_;
};

}  // namespace quillon
