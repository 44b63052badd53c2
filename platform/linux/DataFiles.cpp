#include "platform/DataFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/FileOperations.h"
#include "platform/linux/DurableFiles.h"

namespace quillon {

std::string UserDataFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/Morlan/Quillon_6/1.0";
}

std::string ReplaceFileContents(const std::string& Path, const std::string& Contents) {
    std::error_code Ignored;
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path(), Ignored);
    const std::string Temporary = Path + ".new";
    const int Fd = open(Temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (Fd < 0) {
        return SystemErrorText(errno);
    }
    int Error = 0;
    for (size_t Done = 0; Done < Contents.size() && Error == 0;) {
        const ssize_t Wrote = write(Fd, Contents.data() + Done, Contents.size() - Done);
        if (Wrote > 0) {
            Done += static_cast<size_t>(Wrote);
        } else if (Wrote < 0 && errno != EINTR) {
            Error = errno;
        }
    }
    if (Error == 0) {
        Error = SyncFileData(Fd);
    }
    if (close(Fd) != 0 && Error == 0) {
        Error = errno;
    }
    if (Error == 0 && rename(Temporary.c_str(), Path.c_str()) != 0) {
        Error = errno;
    }
    if (Error != 0) {
        unlink(Temporary.c_str());
        return SystemErrorText(static_cast<uint32_t>(Error));
    }
    // Renamed, the new contents are in place; only a power cut now could still undo it.
    if (const int Synced = SyncFolderOf(Path); Synced != 0) {
        return SystemErrorText(static_cast<uint32_t>(Synced));
    }
    return {};
}

std::string FolderTakesFiles(const std::string& Folder) {
    std::error_code Error;
    std::filesystem::create_directories(Folder, Error);
    const std::string Probe =
        (std::filesystem::path(Folder) / (".quillon-probe-" + std::to_string(getpid()))).string();
    const int Fd = open(Probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Fd < 0) {
        return SystemErrorText(errno);
    }
    close(Fd);
    unlink(Probe.c_str());
    return {};
}

std::string AppendFileContents(const std::string& Path, const std::string& Text) {
    std::error_code Missing;
    const bool New = !std::filesystem::exists(Path, Missing);
    const int Fd = open(Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd < 0) {
        return SystemErrorText(errno);
    }
    int Error = 0;
    for (size_t Done = 0; Done < Text.size() && Error == 0;) {
        const ssize_t Wrote = write(Fd, Text.data() + Done, Text.size() - Done);
        if (Wrote > 0) {
            Done += static_cast<size_t>(Wrote);
        } else if (Wrote < 0 && errno != EINTR) {
            Error = errno;
        }
    }
    if (Error == 0) {
        Error = SyncFileData(Fd);
    }
    if (close(Fd) != 0 && Error == 0) {
        Error = errno;
    }
    // A file just made is only found after a power cut once its folder's entry is on the disk.
    if (Error == 0 && New) {
        Error = SyncFolderOf(Path);
    }
    return Error == 0 ? std::string() : SystemErrorText(static_cast<uint32_t>(Error));
}

}  // namespace quillon
