#include "platform/RegularFiles.h"

#include <windows.h>

#include "platform/FileOperations.h"

namespace quillon {

TRegularFileRead ReadRegularFile(const std::string& Path, size_t MostBytes) {
    TRegularFileRead Read;
    // The link itself is opened, not what it points at, so that it can be refused.
    const HANDLE File = CreateFileA(Path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        const DWORD Error = GetLastError();
        Read.Missing = Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND;
        Read.Fault = SystemErrorText(Error);
        return Read;
    }
    BY_HANDLE_FILE_INFORMATION Info{};
    if (GetFileType(File) != FILE_TYPE_DISK) {
        Read.Fault = "not a regular file";
    } else if (!GetFileInformationByHandle(File, &Info)) {
        Read.Fault = SystemErrorText(GetLastError());
    } else if ((Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        Read.Fault = "a symbolic link, not a file";
    } else if ((Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Read.Fault = "a folder, not a file";
    } else if ((uint64_t{Info.nFileSizeHigh} << 32 | Info.nFileSizeLow) > MostBytes) {
        Read.Fault = "larger than " + std::to_string(MostBytes) + " bytes";
    }
    char Buffer[65536];
    while (Read.Fault.empty()) {
        DWORD Got = 0;
        if (!ReadFile(File, Buffer, sizeof Buffer, &Got, nullptr)) {
            Read.Fault = SystemErrorText(GetLastError());
        } else if (Got == 0) {
            break;
        } else if (Read.Text.size() + Got > MostBytes) {
            Read.Fault = "larger than " + std::to_string(MostBytes) + " bytes";
        } else {
            Read.Text.append(Buffer, Got);
        }
    }
    CloseHandle(File);
    if (!Read.Fault.empty()) {
        Read.Text.clear();
    }
    return Read;
}

}  // namespace quillon
