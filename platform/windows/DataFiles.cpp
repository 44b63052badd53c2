#include "platform/DataFiles.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/FileOperations.h"

namespace quillon {

namespace {

std::string LastErrorText() {
    return SystemErrorText(GetLastError());
}

// A handle on whatever the name reaches, links followed, folders too, asking for no rights.
HANDLE OpenForFacts(const std::string& Path, DWORD Rights) {
    return CreateFileA(Path.c_str(), Rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Empty when the handle is on a regular file, else what it is, for a refusal.
std::string KindText(HANDLE Handle) {
    switch (GetFileType(Handle)) {
        case FILE_TYPE_DISK:
            break;
        case FILE_TYPE_PIPE:
            return "it is a pipe, not a regular file";
        case FILE_TYPE_CHAR:
            return "it is a device, not a regular file";
        default:
            return "it is not a regular file";
    }
    BY_HANDLE_FILE_INFORMATION Info{};
    if (GetFileInformationByHandle(Handle, &Info) == 0) {
        return LastErrorText();
    }
    if ((Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return "it is a folder";
    }
    if ((Info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return "it is a device, not a regular file";
    }
    return {};
}

std::string WriteAndRename(const std::string& Path, const std::string& Contents) {
    const std::string Temporary = Path + ".new";
    const HANDLE File = CreateFileA(Temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        return LastErrorText();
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

std::string FolderOf(const std::string& Path) {
    const std::string Parent = std::filesystem::path(Path).parent_path().string();
    return Parent.empty() ? "." : Parent;
}

}  // namespace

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
    return WriteAndRename(Path, Contents);
}

TUserFileRead ReadUserFile(const std::string& Path, size_t MostBytes) {
    const HANDLE File = OpenForFacts(Path, GENERIC_READ);
    if (File == INVALID_HANDLE_VALUE) {
        return {"", LastErrorText()};
    }
    TUserFileRead Read{"", KindText(File)};
    std::array<char, 1 << 16> Buffer;
    while (Read.Error.empty()) {
        const size_t Want = std::min(Buffer.size(), MostBytes + 1 - Read.Contents.size());
        DWORD Got = 0;
        if (ReadFile(File, Buffer.data(), static_cast<DWORD>(Want), &Got, nullptr) == 0) {
            Read.Error = LastErrorText();
        } else if (Got == 0) {
            break;
        } else {
            Read.Contents.append(Buffer.data(), Got);
            if (Read.Contents.size() > MostBytes) {
                Read.Error = "it is longer than " + std::to_string(MostBytes) + " bytes";
            }
        }
    }
    CloseHandle(File);
    if (!Read.Error.empty()) {
        Read.Contents.clear();
    }
    return Read;
}

std::string ReplaceUserFile(const std::string& Path, const std::string& Contents) {
    const HANDLE Existing = OpenForFacts(Path, 0);
    if (Existing != INVALID_HANDLE_VALUE) {
        std::string Refused = KindText(Existing);
        // Through a link, the file it leads to takes the contents and the link stays.
        std::array<char, 32768> Final{};
        const DWORD Length =
            Refused.empty()
                ? GetFinalPathNameByHandleA(Existing, Final.data(),
                                            static_cast<DWORD>(Final.size()), FILE_NAME_NORMALIZED)
                : 0;
        if (Refused.empty() && (Length == 0 || Length >= Final.size())) {
            Refused = LastErrorText();
        }
        CloseHandle(Existing);
        return Refused.empty() ? WriteAndRename(std::string(Final.data(), Length), Contents)
                               : Refused;
    }
    const DWORD Error = GetLastError();
    if (Error == ERROR_PATH_NOT_FOUND) {
        return "the folder " + FolderOf(Path) + " does not exist";
    }
    if (Error != ERROR_FILE_NOT_FOUND) {
        return SystemErrorText(Error);
    }
    // The name is there while what it reaches is not: a link to nothing.
    if (GetFileAttributesA(Path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return "it is a symbolic link to nothing";
    }
    const DWORD Folder = GetFileAttributesA(FolderOf(Path).c_str());
    if (Folder == INVALID_FILE_ATTRIBUTES) {
        return "the folder " + FolderOf(Path) + " does not exist";
    }
    if ((Folder & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return FolderOf(Path) + " is not a folder";
    }
    return WriteAndRename(Path, Contents);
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
