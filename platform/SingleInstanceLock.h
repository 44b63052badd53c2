#pragma once

#include <string>

#include "platform/Handle.h"

namespace quillon {

// A named lock held for the life of the object: a lock file on Linux, a named mutex on
// Windows. The holder's death frees it (the kernel drops the file lock; an abandoned mutex
// counts as owned), so a crashed copy never blocks the next start.
class TSingleInstanceLock {
  public:
    TSingleInstanceLock(const std::string& folder, const std::string& name);
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock&) = delete;
    TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;

    bool Owned() const { return Owned_; }

    // Where the lock is kept: on Linux the per-user runtime folder ($XDG_RUNTIME_DIR), or
    // without one a folder of the user's own in the temporary folder. Windows uses none.
    static std::string DefaultFolder();

  private:
    THandle Handle_ = kInvalidHandle;
    bool Owned_ = false;
};

}  // namespace quillon
