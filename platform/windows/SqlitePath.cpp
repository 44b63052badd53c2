#include "platform/SqlitePath.h"

#include <windows.h>

namespace quillon {

std::string SqlitePath(const std::string& Path) {
    if (Path.empty()) {
        return Path;
    }
    const int Units =
        MultiByteToWideChar(CP_ACP, 0, Path.data(), static_cast<int>(Path.size()), nullptr, 0);
    std::wstring Wide(static_cast<size_t>(Units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, Path.data(), static_cast<int>(Path.size()), Wide.data(), Units);
    const int Bytes =
        WideCharToMultiByte(CP_UTF8, 0, Wide.data(), Units, nullptr, 0, nullptr, nullptr);
    std::string Utf8(static_cast<size_t>(Bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Wide.data(), Units, Utf8.data(), Bytes, nullptr, nullptr);
    return Utf8;
}

}  // namespace quillon
