#pragma once

#include <cstdint>
#include <string>

#include "platform/Handle.h"

namespace quillon {

// What came of taking the lock.
enum TLockOutcome : uint8_t {
    loOwned,          // ours for the life of the object
    loHeldElsewhere,  // another running copy holds it
    loFailed,         // it could not be made at all: Place and SystemText say where and why
};

// A named lock held for the life of the object: a lock file on Linux, a named mutex on
// Windows. The holder's death frees it (the kernel drops the file lock; an abandoned mutex
// counts as owned), so a crashed copy never blocks the next start.
class TSingleInstanceLock {
  public:
    // Takes the lock in the system's place for it: on Linux the per-user runtime folder
    // ($XDG_RUNTIME_DIR), or without one a folder of the user's own in the temporary folder,
    // used only when it is ours and nobody else may write into it.
    explicit TSingleInstanceLock(const std::string& name);
    // Takes the lock as a file in folder, on systems that keep locks as files.
    TSingleInstanceLock(const std::string& folder, const std::string& name);
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock&) = delete;
    TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;

    TLockOutcome Outcome() const { return Outcome_; }
    bool Owned() const { return Outcome_ == loOwned; }
    // Where the lock is kept (a folder on Linux, the mutex's name on Windows).
    const std::string& Place() const { return Place_; }
    // Why it could not be made, in the system's words; empty unless the outcome is loFailed.
    const std::string& SystemText() const { return SystemText_; }

  private:
    THandle Handle_ = kInvalidHandle;
    TLockOutcome Outcome_ = loFailed;
    std::string Place_;
    std::string SystemText_;
};

}  // namespace quillon
