/*
 * Backs the settings with a JSON store at that store's default path.
 */
#include "platform/SettingsStore.h"

#include "platform/linux/JsonRegistryStore.h"

namespace quillon {

std::unique_ptr<TRegistryStore> MakeSettingsStore() {
    return std::make_unique<TJsonRegistryStore>(TJsonRegistryStore::DefaultPath());
}

}  // namespace quillon
