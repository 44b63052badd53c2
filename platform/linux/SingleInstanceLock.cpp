#include "platform/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace quillon {

TSingleInstanceLock::TSingleInstanceLock(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    Handle_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    Owned_ = Handle_ >= 0 && flock(static_cast<int>(Handle_), LOCK_EX | LOCK_NB) == 0;
}

TSingleInstanceLock::~TSingleInstanceLock() {
    if (Handle_ >= 0) {
        close(static_cast<int>(Handle_));
    }
}

std::string TSingleInstanceLock::DefaultFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        return runtime;
    }
    // A folder of the user's own in the shared temporary folder, so another user's lock file
    // there can never stand in for a running copy of ours.
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                               "/quillon-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

}  // namespace quillon
