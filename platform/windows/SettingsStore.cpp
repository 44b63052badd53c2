/*
 * Backs the settings with the registry, leaving the machine's key open to use.
 */
#include "platform/SettingsStore.h"

#include "platform/windows/WindowsRegistryStore.h"

namespace quillon {

std::unique_ptr<TRegistryStore> MakeSettingsStore() {
    return std::make_unique<TWindowsRegistryStore>("Software\\Morlan\\Quillon_6\\1.0", false);
}

}  // namespace quillon
