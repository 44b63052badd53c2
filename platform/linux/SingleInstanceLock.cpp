#include "platform/SingleInstanceLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "platform/FileOperations.h"

namespace quillon {

namespace {

// The whole file as an open file description's lock: unlike flock's, the kernel tells whether
// another holds it without our taking it (F_OFD_GETLK), and unlike a process's record lock it
// is not dropped when another descriptor of the same file in this process closes.
struct flock WholeFile(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return range;
}

std::string LockPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

// The process id written at the start of the file; 0 when there is none.
uint32_t ReadHolderId(int fd) {
    char text[16] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    uint64_t id = 0;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) {
        id = id * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    return id <= UINT32_MAX ? static_cast<uint32_t>(id) : 0;
}

// Emptied first, so that a look meanwhile finds no id rather than a dead copy's. A write that
// fails leaves the lock whole; only the id goes untold.
void WriteHolderId(int fd) {
    const std::string text = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t wrote = pwrite(fd, text.data(), text.size(), 0);
    }
}

}  // namespace

TSingleInstanceLock::TSingleInstanceLock(const std::string& folder, const std::string& name)
    : Place_(folder) {
    std::error_code ignored;  // a folder that cannot be made shows in the open's error
    std::filesystem::create_directories(folder, ignored);
    const int fd =
        open(LockPath(folder, name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        SystemText_ = SystemErrorText(errno);
        return;
    }
    struct flock range = WholeFile(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &range) != 0) {
        // Only a lock that another holds means another copy; any other refusal is a fault.
        const int error = errno;
        if (error == EAGAIN || error == EACCES) {
            Outcome_ = loHeldElsewhere;
            HolderId_ = ReadHolderId(fd);
        } else {
            SystemText_ = SystemErrorText(error);
        }
        close(fd);
        return;
    }
    WriteHolderId(fd);
    Handle_ = fd;
    Outcome_ = loOwned;
}

TSingleInstanceLock::~TSingleInstanceLock() {
    if (Handle_ >= 0) {
        close(static_cast<int>(Handle_));
    }
}

TLockLook TSingleInstanceLock::Look(const std::string& folder, const std::string& name) {
    const int fd = open(LockPath(folder, name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // No file: no copy has run with this folder yet.
        return errno == ENOENT ? TLockLook{} : TLockLook{false, 0, SystemErrorText(errno)};
    }
    TLockLook look;
    struct flock range = WholeFile(F_RDLCK);
    if (fcntl(fd, F_OFD_GETLK, &range) != 0) {
        look.Fault = SystemErrorText(errno);
    } else if (range.l_type != F_UNLCK) {
        look.Held = true;
        look.HolderId = ReadHolderId(fd);
    }
    close(fd);
    return look;
}

}  // namespace quillon
