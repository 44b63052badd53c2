/*
 * Forces file data and folder entries to the disk, repeating a sync that a signal interrupts and
 * handing back errno values.
 */
#include "platform/linux/DurableFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace quillon {

int SyncFileData(int Fd) {
    while (fdatasync(Fd) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int SyncFolderOf(const std::string& Path) {
    const std::filesystem::path Parent = std::filesystem::path(Path).parent_path();
    // A bare name such as "a.txt" has an empty parent, which open would refuse, so the current
    // folder stands in.
    const std::filesystem::path Folder = Parent.empty() ? std::filesystem::path(".") : Parent;
    const int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) {
        return errno;
    }
    // Kept apart from errno, which the close below may overwrite.
    int Error = 0;
    while (fsync(Fd) != 0) {
        if (errno != EINTR) {
            // A file system that cannot sync a folder's entries has no more to give.
            Error = errno == EINVAL ? 0 : errno;
            break;
        }
    }
    close(Fd);
    return Error;
}

}  // namespace quillon
