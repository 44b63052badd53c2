/*
 * Keeps a tool window's place as four separate integers under the caller's prefix. Reading turns a
 * registry exception into no place, while writing lets it reach the caller.
 */
#include "model/ToolWindowPlace.h"

#include <memory>

namespace quillon {

std::optional<TWindowPlace> ReadToolWindowPlace(TRegistryStore& store, const std::string& prefix) {
    const std::unique_ptr<TRegistryKey> key = store.OpenKey(false);
    if (!key) {
        return std::nullopt;
    }
    try {
        // The order follows TWindowPlace's fields, size before position; reordering that struct
        // would silently swap the values.
        return TWindowPlace{key->ReadInteger(prefix + ".dX"), key->ReadInteger(prefix + ".dY"),
                            key->ReadInteger(prefix + ".X"), key->ReadInteger(prefix + ".Y")};
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}

void WriteToolWindowPlace(TRegistryStore& store, const std::string& prefix,
                          const TWindowPlace& place) {
    const std::unique_ptr<TRegistryKey> key = store.OpenKey(true);
    if (!key) {
        throw SetDataError(prefix + ".X");
    }
    // Written one at a time, so a failure partway leaves the earlier values changed.
    key->WriteInteger(prefix + ".X", place.Left);
    key->WriteInteger(prefix + ".Y", place.Top);
    key->WriteInteger(prefix + ".dX", place.ClientWidth);
    key->WriteInteger(prefix + ".dY", place.ClientHeight);
    key->Close();
}

}  // namespace quillon
