#pragma once

#include <memory>

#include "platform/RegistryStore.h"

namespace quillon {

// The program's settings key where this system keeps it: the registry on Windows, the JSON
// file under the user's configuration folder on Linux.
std::unique_ptr<TRegistryStore> MakeSettingsStore();

}  // namespace quillon
