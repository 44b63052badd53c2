#pragma once

#include <string>
#include <vector>

#include "platform/SingleInstanceLock.h"

namespace quillon {

// The machine-wide lock as lock files, one per folder that took part.
struct TMachineLockFiles {
    std::vector<int> Fds;  // the files locked, open while the lock is held
    TLockOutcome Outcome = loFailed;
    // The file another copy holds or that failed; when owned, the first file locked; when no
    // folder could hold one, the folders.
    std::string Place;
    std::string SystemText;  // why it failed, in the system's words; else empty
};

// Locks the file name in each of folders, in order, where it is found or can be made, up to and
// including the first folder that every user may write into. Every copy reaches that folder
// and locks the file there, whoever made it; a copy with more rights (root, where /run/lock is
// root's own) locks the files before it too, where others could not make them, so any two
// copies share at least one file. A file already there is opened, never made again (a folder
// of others' files with the sticky bit refuses that), and only read: flock needs no write
// right, so another user's file serves. A link in a file's place is not followed. A folder
// that is missing or closed to us is passed over; a file there that cannot be used fails it.
TMachineLockFiles LockMachineFiles(const std::vector<std::string>& folders,
                                   const std::string& name);

}  // namespace quillon
