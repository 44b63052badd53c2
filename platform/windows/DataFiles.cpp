#include "platform/DataFiles.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <filesystem>

#include "platform/FileOperations.h"

namespace quillon {

std::string UserDataFolder() {
    char Folder[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, Folder) !=
        S_OK) {
        return {};
    }
    return std::string(Folder) + "\\Morlan\\Quillon_6";
}

std::string ReplaceFileContents(const std::string& Path, const std::string& Contents) {
    std::error_code Ignored;
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path(), Ignored);
    const std::string Temporary = Path + ".new";
    const HANDLE File = CreateFileA(Temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        return SystemErrorText(GetLastError());
    }
    DWORD Error = 0;
    for (size_t Done = 0; Done < Contents.size() && Error == 0;) {
        DWORD Wrote = 0;
        if (WriteFile(File, Contents.data() + Done, static_cast<DWORD>(Contents.size() - Done),
                      &Wrote, nullptr) == 0) {
            Error = GetLastError();
        }
        Done += Wrote;
    }
    if (Error == 0 && FlushFileBuffers(File) == 0) {
        Error = GetLastError();
    }
    CloseHandle(File);
    if (Error == 0 && MoveFileExA(Temporary.c_str(), Path.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        Error = GetLastError();
    }
    if (Error != 0) {
        DeleteFileA(Temporary.c_str());
        return SystemErrorText(Error);
    }
    return {};
}

std::string FolderTakesFiles(const std::string& Folder) {
    std::error_code Error;
    std::filesystem::create_directories(Folder, Error);
    const std::string Probe = (std::filesystem::path(Folder) /
                               (".quillon-probe-" + std::to_string(GetCurrentProcessId())))
                                  .string();
    const HANDLE File = CreateFileA(Probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        return SystemErrorText(GetLastError());
    }
    CloseHandle(File);
    return {};
}

std::string AppendFileContents(const std::string& Path, const std::string& Text) {
    const HANDLE File = CreateFileA(Path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        return SystemErrorText(GetLastError());
    }
    DWORD Error = 0;
    for (size_t Done = 0; Done < Text.size() && Error == 0;) {
        DWORD Wrote = 0;
        if (WriteFile(File, Text.data() + Done, static_cast<DWORD>(Text.size() - Done), &Wrote,
                      nullptr) == 0) {
            Error = GetLastError();
        }
        Done += Wrote;
    }
    if (Error == 0 && FlushFileBuffers(File) == 0) {
        Error = GetLastError();
    }
    CloseHandle(File);
    return Error == 0 ? std::string() : SystemErrorText(Error);
}

}  // namespace quillon
