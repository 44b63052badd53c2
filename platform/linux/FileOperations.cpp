#include "platform/FileOperations.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/linux/PosixOpen.h"

namespace quillon {

namespace {

// strerror_r comes in two shapes depending on the C library; take the text from either.
[[maybe_unused]] std::string StrerrorResult(int Result, const char* Buffer) {
    return Result == 0 ? Buffer : "";
}
[[maybe_unused]] std::string StrerrorResult(const char* Result, const char*) {
    return Result;
}

}  // namespace

TFileOpenResult OpenFileHandle(const std::string& FileName, const TDFileOpenArgs& Args) {
    const TPosixOpen Posix = PosixOpenOf(Args);
    const bool Truncate = (Posix.OpenFlags & O_TRUNC) != 0;
    // Emptying waits until the share check has passed, as it would on Windows: a file that
    // somebody holds exclusively must not lose its contents to a refused open.
    const int Fd = open(FileName.c_str(), Posix.OpenFlags & ~O_TRUNC, 0666);
    int Code = Fd < 0 ? errno : 0;
    if (Fd >= 0 && flock(Fd, Posix.LockOperation | LOCK_NB) != 0) {
        Code = errno;
    }
    if (Code == 0 && Truncate) {
        const bool Writable = (Args.Rights & kGenericWrite) != 0;
        if ((Writable ? ftruncate(Fd, 0) : truncate(FileName.c_str(), 0)) != 0) {
            Code = errno;
        }
    }
    if (Code != 0) {
        if (Fd >= 0) {
            close(Fd);
        }
        return {kInvalidHandle, static_cast<uint32_t>(Code)};
    }
    return {Fd, 0};
}

void CloseFileHandle(THandle Handle, const std::string& FileName, bool DeleteOnClose) {
    // Unlinking while the handle is still open matches Windows, where the name goes with
    // the last handle; no one can slip in a new file of that name in between.
    if (DeleteOnClose) {
        unlink(FileName.c_str());
    }
    close(static_cast<int>(Handle));
}

// Linux file managers watch for changes by themselves.
void NotifyShellOfChange(const std::string&) {}

std::string SystemErrorText(uint32_t Code) {
    if (Code > static_cast<uint32_t>(INT_MAX) ||
        strerrordesc_np(static_cast<int>(Code)) == nullptr) {
        return "";
    }
    char Buffer[256] = {};
    return StrerrorResult(strerror_r(static_cast<int>(Code), Buffer, sizeof Buffer), Buffer);
}

}  // namespace quillon
