#pragma once

#include <cstdint>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>

#include <cerrno>
#endif

namespace quillon::testkit {

// The codes the system gives for the failures the tests cause, and whether it holds a
// library loaded.
#if defined(_WIN32)
constexpr uint32_t kFileExists = ERROR_FILE_EXISTS;
constexpr uint32_t kNoSuchFile = ERROR_FILE_NOT_FOUND;
constexpr uint32_t kNoSuchFolder = ERROR_PATH_NOT_FOUND;
constexpr uint32_t kNotAFolder = ERROR_PATH_NOT_FOUND;
constexpr uint32_t kSharingViolation = ERROR_SHARING_VIOLATION;
constexpr uint32_t kNotOpenForWriting = ERROR_ACCESS_DENIED;
constexpr uint32_t kDiskFull = ERROR_DISK_FULL;

// The text a library that is not there fails with.
inline std::string MissingLibraryText() {
    return "error " + std::to_string(ERROR_MOD_NOT_FOUND);
}

inline bool LibraryIsLoaded(const std::string& Path) {
    std::string Native = Path;
    for (char& Ch : Native) {
        Ch = Ch == '/' ? '\\' : Ch;
    }
    return GetModuleHandleA(Native.c_str()) != nullptr;
}
#else
constexpr uint32_t kFileExists = EEXIST;
constexpr uint32_t kNoSuchFile = ENOENT;
constexpr uint32_t kNoSuchFolder = ENOENT;
constexpr uint32_t kNotAFolder = ENOTDIR;
constexpr uint32_t kSharingViolation = EWOULDBLOCK;
constexpr uint32_t kNotOpenForWriting = EBADF;
constexpr uint32_t kDiskFull = ENOSPC;

inline std::string MissingLibraryText() {
    return "No such file";
}

inline bool LibraryIsLoaded(const std::string& Path) {
    return dlopen(Path.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr;
}
#endif

}  // namespace quillon::testkit
