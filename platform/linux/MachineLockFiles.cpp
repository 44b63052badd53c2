#include "platform/linux/MachineLockFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileOperations.h"

namespace quillon {

namespace {

// What came of opening the lock file in one folder.
struct TOpened {
    int Fd = -1;
    bool PassOver = false;  // the folder cannot hold the file for us
    std::string SystemText;
};

std::string ErrorText(int error) {
    return SystemErrorText(static_cast<uint32_t>(error));
}

// Errors of making a file that say the folder cannot hold one for us.
bool FolderRefuses(int error) {
    return error == ENOENT || error == ENOTDIR || error == EACCES || error == EPERM ||
           error == EROFS;
}

TOpened OpenLockFile(const std::string& path) {
    // Non-blocking, so that a FIFO put in the file's place cannot hold the start up.
    constexpr int kOpen = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // A file made by another copy between the two opens is opened on the next round.
    for (int round = 0; round < 3; ++round) {
        const int fd = open(path.c_str(), kOpen);
        if (fd >= 0) {
            return {fd, false, {}};
        }
        const int error = errno;
        if (error == ELOOP) {
            return {-1, false, "it is a link, which is not followed"};
        }
        if (error == EACCES) {
            // A file there that is closed to us fails; a folder closed to us is passed over.
            struct stat info {};
            return {-1, lstat(path.c_str(), &info) != 0, ErrorText(error)};
        }
        if (error != ENOENT) {
            return {-1, error == ENOTDIR, ErrorText(error)};
        }
        const int made = open(path.c_str(), kOpen | O_CREAT | O_EXCL, 0666);
        if (made >= 0) {
            // Whatever the umask, every user may open it: a copy run by another user or a
            // service locks this same file.
            fchmod(made, 0666);
            return {made, false, {}};
        }
        if (errno != EEXIST) {
            const int refused = errno;
            return {-1, FolderRefuses(refused), ErrorText(refused)};
        }
    }
    return {-1, false, ErrorText(EEXIST)};
}

bool OpenToEveryone(const std::string& folder) {
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           (info.st_mode & S_IWOTH) != 0;
}

// Lets go of what was locked so far: the outcome is not ours.
TMachineLockFiles NotOwned(TMachineLockFiles& files, TLockOutcome outcome, const std::string& place,
                           const std::string& text) {
    for (const int fd : files.Fds) {
        close(fd);
    }
    return {{}, outcome, place, text};
}

}  // namespace

TMachineLockFiles LockMachineFiles(const std::vector<std::string>& folders,
                                   const std::string& name) {
    TMachineLockFiles files;
    std::string passedOver;
    std::string reasons;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + name;
        const TOpened opened = OpenLockFile(path);
        if (opened.PassOver) {
            passedOver += (passedOver.empty() ? "" : ", ") + folder;
            reasons += (reasons.empty() ? "" : "; ") + folder + ": " + opened.SystemText;
            continue;
        }
        if (opened.Fd < 0) {
            return NotOwned(files, loFailed, path, opened.SystemText);
        }
        struct stat info {};
        if (fstat(opened.Fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(opened.Fd);
            return NotOwned(files, loFailed, path, "it is not a plain file");
        }
        if (flock(opened.Fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(opened.Fd);
            if (error == EWOULDBLOCK) {
                return NotOwned(files, loHeldElsewhere, path, "");
            }
            return NotOwned(files, loFailed, path, ErrorText(error));
        }
        if (files.Fds.empty()) {
            files.Place = path;
        }
        files.Fds.push_back(opened.Fd);
        if (OpenToEveryone(folder)) {
            break;
        }
    }
    if (files.Fds.empty()) {
        return {{}, loFailed, passedOver, reasons};
    }
    files.Outcome = loOwned;
    return files;
}

}  // namespace quillon
