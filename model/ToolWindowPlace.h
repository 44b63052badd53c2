#pragma once

#include <optional>
#include <string>

#include "model/Settings.h"
#include "platform/RegistryStore.h"

namespace quillon {

// Where a tool window of the program's own was left, kept in the settings key under values of
// its own beside the main window's: <prefix>.X and <prefix>.Y the frame's top left,
// <prefix>.dX and <prefix>.dY the client size, each a DWORD.

// The stored place; none when the key or any of the four values is missing or unreadable.
// Never creates the key.
std::optional<TWindowPlace> ReadToolWindowPlace(TRegistryStore& store, const std::string& prefix);

// Stores the place; a failure raises ERegistryException.
void WriteToolWindowPlace(TRegistryStore& store, const std::string& prefix,
                          const TWindowPlace& place);

}  // namespace quillon
