#include "platform/ProgramFolder.h"

#include <windows.h>

namespace quillon {

std::string ProgramFolder() {
    // A path may be longer than MAX_PATH; the call cuts it to the buffer and says so.
    std::string Path(MAX_PATH, '\0');
    for (;;) {
        const DWORD Length =
            GetModuleFileNameA(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
        if (Length == 0) {
            return {};
        }
        if (Length < Path.size()) {
            Path.resize(Length);
            break;
        }
        Path.resize(Path.size() * 2);
    }
    const size_t Slash = Path.find_last_of("\\/");
    if (Slash == std::string::npos) {
        return {};
    }
    // A drive's root keeps its backslash: "C:" alone would mean that drive's current folder.
    const bool DriveRoot = Slash == 2 && Path[1] == ':';
    return Path.substr(0, DriveRoot ? Slash + 1 : Slash);
}

}  // namespace quillon
