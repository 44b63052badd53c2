/*
 * Opens a lock file, creating it if needed, and takes an exclusive flock on it that lasts until
 * the destructor closes the descriptor; the file itself stays behind.
 */
#include "platform/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace quillon {

TSingleInstanceLock::TSingleInstanceLock(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    Fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a second copy fail at once instead of waiting for the holder to end.
    Owned_ = Fd_ >= 0 && flock(Fd_, LOCK_EX | LOCK_NB) == 0;
}

TSingleInstanceLock::~TSingleInstanceLock() {
    if (Fd_ >= 0) {
        close(Fd_);
    }
}

std::string TSingleInstanceLock::DefaultFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        return runtime;
    }
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

}  // namespace quillon
