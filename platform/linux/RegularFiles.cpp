#include "platform/RegularFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileOperations.h"

namespace quillon {

TRegularFileRead ReadRegularFile(const std::string& Path, size_t MostBytes) {
    TRegularFileRead Read;
    // Not following a link, and not waiting for a FIFO's writer, for a file that is none.
    const int Fd = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) {
        Read.Missing = errno == ENOENT;
        Read.Fault = errno == ELOOP ? "a symbolic link, not a file" : SystemErrorText(errno);
        return Read;
    }
    struct stat Info {};
    if (fstat(Fd, &Info) != 0) {
        Read.Fault = SystemErrorText(errno);
    } else if (!S_ISREG(Info.st_mode)) {
        Read.Fault = S_ISDIR(Info.st_mode) ? "a folder, not a file" : "not a regular file";
    } else if (static_cast<uint64_t>(Info.st_size) > MostBytes) {
        Read.Fault = "larger than " + std::to_string(MostBytes) + " bytes";
    }
    char Buffer[65536];
    while (Read.Fault.empty()) {
        const ssize_t Got = read(Fd, Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR) {
            continue;
        }
        if (Got < 0) {
            Read.Fault = SystemErrorText(errno);
        } else if (Got == 0) {
            break;
        } else if (Read.Text.size() + static_cast<size_t>(Got) > MostBytes) {
            Read.Fault = "larger than " + std::to_string(MostBytes) + " bytes";
        } else {
            Read.Text.append(Buffer, static_cast<size_t>(Got));
        }
    }
    close(Fd);
    if (!Read.Fault.empty()) {
        Read.Text.clear();
    }
    return Read;
}

}  // namespace quillon
