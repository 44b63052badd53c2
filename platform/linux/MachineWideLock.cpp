#include "platform/MachineWideLock.h"

#include <unistd.h>

#include "platform/linux/MachineLockFiles.h"

namespace quillon {

TMachineWideLock::TMachineWideLock(const std::string& name) {
    // /run/lock is shared by every user and by services, even those with a private /tmp.
    TMachineLockFiles files = LockMachineFiles({"/run/lock", "/var/tmp", "/tmp"}, name + ".lock");
    Handles_.assign(files.Fds.begin(), files.Fds.end());
    Outcome_ = files.Outcome;
    Place_ = std::move(files.Place);
    SystemText_ = std::move(files.SystemText);
}

TMachineWideLock::~TMachineWideLock() {
    for (const THandle handle : Handles_) {
        close(static_cast<int>(handle));
    }
}

}  // namespace quillon
