#include "platform/DataFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/FileOperations.h"
#include "platform/linux/DurableFiles.h"

namespace quillon {

namespace {

std::string ErrnoText() {
    return SystemErrorText(static_cast<uint32_t>(errno));
}

// What a name that is no regular file is, for a refusal.
std::string KindText(mode_t Mode) {
    if (S_ISDIR(Mode)) {
        return "it is a folder";
    }
    if (S_ISFIFO(Mode)) {
        return "it is a FIFO, not a regular file";
    }
    if (S_ISCHR(Mode) || S_ISBLK(Mode)) {
        return "it is a device, not a regular file";
    }
    if (S_ISSOCK(Mode)) {
        return "it is a socket, not a regular file";
    }
    return "it is not a regular file";
}

// Writes all of Bytes to Fd, puts them on the disk and closes it: 0, or the first failure's code.
int WriteSyncAndClose(int Fd, const std::string& Bytes) {
    int Error = 0;
    for (size_t Done = 0; Done < Bytes.size() && Error == 0;) {
        const ssize_t Wrote = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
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
    return Error;
}

// Written beside Path and renamed over it, each step reaching the disk. The temporary name is
// never followed through a link, nor waited on as a FIFO.
std::string WriteAndRename(const std::string& Path, const std::string& Contents) {
    const std::string Temporary = Path + ".new";
    const int Fd = open(Temporary.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (Fd < 0) {
        return ErrnoText();
    }
    int Error = WriteSyncAndClose(Fd, Contents);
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

std::string FolderOf(const std::string& Path) {
    const std::string Parent = std::filesystem::path(Path).parent_path().string();
    return Parent.empty() ? "." : Parent;
}

}  // namespace

std::string UserDataFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative path is passed over in favour of HOME, since it would depend on the current
    // folder.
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
    return WriteAndRename(Path, Contents);
}

TUserFileRead ReadUserFile(const std::string& Path, size_t MostBytes) {
    // Judged before it is opened: opening a device can act on it (a serial line's DTR).
    struct stat Status {};
    if (stat(Path.c_str(), &Status) != 0) {
        return {"", ErrnoText()};
    }
    if (!S_ISREG(Status.st_mode)) {
        return {"", KindText(Status.st_mode)};
    }
    // Non-blocking, so that a FIFO put in its place meanwhile is found by fstat, not waited on.
    const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0) {
        return {"", ErrnoText()};
    }
    TUserFileRead Read;
    if (fstat(Fd, &Status) != 0) {
        Read.Error = ErrnoText();
    } else if (!S_ISREG(Status.st_mode)) {
        Read.Error = KindText(Status.st_mode);
    }
    std::array<char, 1 << 16> Buffer;
    while (Read.Error.empty()) {
        const size_t Want = std::min(Buffer.size(), MostBytes + 1 - Read.Contents.size());
        const ssize_t Got = read(Fd, Buffer.data(), Want);
        if (Got < 0 && errno != EINTR) {
            Read.Error = ErrnoText();
        } else if (Got == 0) {
            break;
        } else if (Got > 0) {
            Read.Contents.append(Buffer.data(), static_cast<size_t>(Got));
            if (Read.Contents.size() > MostBytes) {
                Read.Error = "it is longer than " + std::to_string(MostBytes) + " bytes";
            }
        }
    }
    close(Fd);
    if (!Read.Error.empty()) {
        Read.Contents.clear();
    }
    return Read;
}

std::string ReplaceUserFile(const std::string& Path, const std::string& Contents) {
    struct stat Status {};
    if (stat(Path.c_str(), &Status) == 0) {
        if (!S_ISREG(Status.st_mode)) {
            return KindText(Status.st_mode);
        }
        // Through a link, the file it leads to takes the contents and the link stays.
        char* Real = realpath(Path.c_str(), nullptr);
        if (Real == nullptr) {
            return ErrnoText();
        }
        const std::string Target = Real;
        std::free(Real);
        return WriteAndRename(Target, Contents);
    }
    if (errno != ENOENT) {
        return ErrnoText();
    }
    if (lstat(Path.c_str(), &Status) == 0) {
        return "it is a symbolic link to nothing";
    }
    const std::string Folder = FolderOf(Path);
    if (stat(Folder.c_str(), &Status) != 0) {
        return errno == ENOENT ? "the folder " + Folder + " does not exist" : ErrnoText();
    }
    if (!S_ISDIR(Status.st_mode)) {
        return Folder + " is not a folder";
    }
    return WriteAndRename(Path, Contents);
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
    int Error = WriteSyncAndClose(Fd, Text);
    // A file just made is only found after a power cut once its folder's entry is on the disk.
    if (Error == 0 && New) {
        Error = SyncFolderOf(Path);
    }
    return Error == 0 ? std::string() : SystemErrorText(static_cast<uint32_t>(Error));
}

}  // namespace quillon
