#include "platform/FileFacts.h"

#include <windows.h>

namespace quillon {

static TFileFacts FactsOf(HANDLE Handle) {
    BY_HANDLE_FILE_INFORMATION Info{};
    if (!GetFileInformationByHandle(Handle, &Info)) {
        return {GetLastError(), {}, 0};
    }
    return {0,
            {Info.dwVolumeSerialNumber,
             uint64_t{Info.nFileIndexHigh} << 32 | uint64_t{Info.nFileIndexLow}},
            static_cast<int64_t>(uint64_t{Info.nFileSizeHigh} << 32 | uint64_t{Info.nFileSizeLow})};
}

TFileFacts HandleFileFacts(THandle Handle) {
    return FactsOf(reinterpret_cast<HANDLE>(Handle));
}

TFileFacts NamedFileFacts(const std::string& FileName) {
    // No rights asked for, so no holder's share mode can refuse it; the backup flag lets a
    // folder be opened too.
    const HANDLE Handle =
        CreateFileA(FileName.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
        return {GetLastError(), {}, 0};
    }
    const TFileFacts Facts = FactsOf(Handle);
    CloseHandle(Handle);
    return Facts;
}

}  // namespace quillon
