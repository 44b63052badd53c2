#include "platform/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/FileOperations.h"

namespace quillon {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A folder of the user's own in the shared temporary folder, so another user's lock file
// there can never stand in for a running copy of ours.
std::string FallbackFolder() {
    const std::string tmp = Environment("TMPDIR");
    return (tmp.empty() ? std::string("/tmp") : tmp) + "/quillon-" + std::to_string(getuid());
}

// Makes the fallback folder when it is missing, then opens it only when it is a folder of
// ours (not a link to one) that nobody else may write into: whoever could would control our
// lock file. The lock file is then made through this open folder, so the folder checked is
// the folder used. Returns the folder's descriptor, or -1 and why not.
int OpenPrivateFolder(const std::string& folder, std::string& fault) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        fault = SystemErrorText(errno);
        return -1;
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        fault = SystemErrorText(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        fault = SystemErrorText(errno);
    } else if (info.st_uid != geteuid()) {
        fault = "the folder belongs to another user";
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        fault = "others may write into the folder";
    } else {
        return fd;
    }
    close(fd);
    return -1;
}

// The lock file at path (taken from the open folder, or from the working folder), made when
// missing and locked.
struct TTakenLock {
    int Fd = -1;
    TLockOutcome Outcome = loFailed;
    std::string SystemText;
};

TTakenLock TakeLock(int folder, const std::string& path) {
    const int fd = openat(folder, path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return {-1, loFailed, SystemErrorText(errno)};
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return {fd, loOwned, {}};
    }
    // Only a lock that another process holds means another copy; any other refusal is a fault.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) {
        return {-1, loHeldElsewhere, {}};
    }
    return {-1, loFailed, SystemErrorText(error)};
}

}  // namespace

TSingleInstanceLock::TSingleInstanceLock(const std::string& name) {
    Place_ = Environment("XDG_RUNTIME_DIR");
    TTakenLock taken;
    if (!Place_.empty()) {
        taken = TakeLock(AT_FDCWD, Place_ + "/" + name);
    } else {
        Place_ = FallbackFolder();
        const int folder = OpenPrivateFolder(Place_, taken.SystemText);
        if (folder >= 0) {
            taken = TakeLock(folder, name);
            close(folder);
        }
    }
    Handle_ = taken.Fd;
    Outcome_ = taken.Outcome;
    SystemText_ = std::move(taken.SystemText);
}

TSingleInstanceLock::TSingleInstanceLock(const std::string& folder, const std::string& name)
    : Place_(folder) {
    TTakenLock taken = TakeLock(AT_FDCWD, Place_ + "/" + name);
    Handle_ = taken.Fd;
    Outcome_ = taken.Outcome;
    SystemText_ = std::move(taken.SystemText);
}

TSingleInstanceLock::~TSingleInstanceLock() {
    if (Handle_ >= 0) {
        close(static_cast<int>(Handle_));
    }
}

}  // namespace quillon
