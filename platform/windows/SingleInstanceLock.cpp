#include "platform/SingleInstanceLock.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>

#include "platform/FileOperations.h"
#include "platform/windows/ErrorLine.h"

namespace quillon {

namespace {

std::string LockPath(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}

// The lock is the file open for writing with no one else let write: a second such open fails
// with a sharing violation for as long as the holder has it, and its death closes it.
HANDLE OpenForLock(const std::string& path, DWORD disposition) {
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The process id written at the start of the file; 0 when there is none. Reading is open to
// all beside the holder.
uint32_t ReadHolderId(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    char text[16] = {};
    DWORD got = 0;
    if (ReadFile(file, text, sizeof text - 1, &got, nullptr) == 0) {
        got = 0;
    }
    CloseHandle(file);
    uint64_t id = 0;
    for (DWORD i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) {
        id = id * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    return id <= UINT32_MAX ? static_cast<uint32_t>(id) : 0;
}

// A write that fails leaves the lock whole; only the id goes untold.
void WriteHolderId(HANDLE file) {
    const std::string text = std::to_string(GetCurrentProcessId()) + "\r\n";
    DWORD wrote = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    if (WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) != 0) {
        SetEndOfFile(file);
    }
}

}  // namespace

TSingleInstanceLock::TSingleInstanceLock(const std::string& folder, const std::string& name)
    : Place_(folder) {
    std::error_code ignored;  // a folder that cannot be made shows in the open's error
    std::filesystem::create_directories(folder, ignored);
    const std::string path = LockPath(folder, name);
    const HANDLE file = OpenForLock(path, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION) {
            Outcome_ = loHeldElsewhere;
            HolderId_ = ReadHolderId(path);
        } else {
            SystemText_ = SystemErrorLine(code);
        }
        return;
    }
    WriteHolderId(file);
    Handle_ = reinterpret_cast<THandle>(file);
    Outcome_ = loOwned;
}

TSingleInstanceLock::~TSingleInstanceLock() {
    if (Handle_ != kInvalidHandle) {
        CloseHandle(reinterpret_cast<HANDLE>(Handle_));
    }
}

// Windows can only tell by trying: the lock is taken for the moment of the look, and a copy
// starting in that moment is refused.
TLockLook TSingleInstanceLock::Look(const std::string& folder, const std::string& name) {
    const std::string path = LockPath(folder, name);
    const HANDLE file = OpenForLock(path, OPEN_EXISTING);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return {};
    }
    const DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION) {
        return {true, ReadHolderId(path), {}};
    }
    // No file: no copy has run with this folder yet.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        return {};
    }
    return {false, 0, SystemErrorLine(code)};
}

}  // namespace quillon
