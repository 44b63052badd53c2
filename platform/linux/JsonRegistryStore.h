#pragma once

#include <memory>
#include <string>

#include "platform/RegistryStore.h"

namespace quillon {

// The settings key as a JSON file: an object of value name to {"type": "REG_DWORD" |
// "REG_SZ" | "REG_EXPAND_SZ" | "REG_BINARY", "data": number | string | lower-case hex}.
// A key holds its writes and replaces the file whole when it is closed (temporary file,
// rename), so a crash or a full disk leaves the previous file as it was; a save clears away
// the temporary file of a save that was killed. A file that was read but does not parse
// counts as a missing key; opening with canCreate keeps it aside under
// "<name>.corrupt-<local time>" and starts an empty key. A file that cannot be read at all
// is a key that cannot be opened, and is left alone. An entry whose type or data does not
// fit reads as a value of unknown type and is kept as it is by later saves.
class TJsonRegistryStore final : public TRegistryStore {
  public:
    explicit TJsonRegistryStore(std::string path);

    std::unique_ptr<TRegistryKey> OpenKey(bool canCreate) override;

    const std::string& Path() const { return Path_; }

    // ${XDG_CONFIG_HOME:-$HOME/.config}/Morlan/Quillon_6/1.0/settings.json; a relative
    // XDG_CONFIG_HOME is ignored, as the XDG rules say.
    static std::string DefaultPath();

  private:
    std::string Path_;
};

}  // namespace quillon
