#pragma once

#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/SingleInstanceLock.h"

namespace quillon {

// A lock that every copy on this machine sees, whoever runs it and from where (a service, a
// desktop, another user), held for the life of the object. On Linux a lock file every user can
// lock, in /run/lock, or where that folder is missing or closed to this user in /var/tmp or
// /tmp; on Windows a named mutex in the global name space, which a service's session shares.
// The holder's death frees it, as the single-instance lock's does.
class TMachineWideLock {
  public:
    explicit TMachineWideLock(const std::string& name);
    ~TMachineWideLock();
    TMachineWideLock(const TMachineWideLock&) = delete;
    TMachineWideLock& operator=(const TMachineWideLock&) = delete;

    TLockOutcome Outcome() const { return Outcome_; }
    bool Owned() const { return Outcome_ == loOwned; }
    // The lock file (Linux) or the mutex's name (Windows) that was taken, that another copy
    // holds, or that could not be made.
    const std::string& Place() const { return Place_; }
    // Why it could not be made, in the system's words; empty unless the outcome is loFailed.
    const std::string& SystemText() const { return SystemText_; }

  private:
    std::vector<THandle> Handles_;
    TLockOutcome Outcome_ = loFailed;
    std::string Place_;
    std::string SystemText_;
};

}  // namespace quillon
