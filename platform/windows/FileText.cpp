/*
 * Converts UTF-8 text to the system's ANSI code page by way of UTF-16, with a question mark for
 * what cannot be mapped. Each conversion is called twice, first to measure and then to fill.
 */
#include "platform/FileText.h"

#include <windows.h>

namespace quillon {

std::string FileText(const std::string& Utf8) {
    // The conversion calls reject a length of zero.
    if (Utf8.empty()) {
        return Utf8;
    }
    const int Units =
        MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
    std::wstring Wide(static_cast<size_t>(Units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), Wide.data(), Units);
    const int Bytes = WideCharToMultiByte(CP_ACP, 0, Wide.data(), Units, nullptr, 0, "?", nullptr);
    std::string Ansi(static_cast<size_t>(Bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, Wide.data(), Units, Ansi.data(), Bytes, "?", nullptr);
    return Ansi;
}

}  // namespace quillon
