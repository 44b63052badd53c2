#pragma once

#include <cstdint>
#include <string>

#include "platform/Handle.h"

namespace quillon {

// What came of taking a lock.
enum TLockOutcome : uint8_t {
    loOwned,          // ours for the life of the object
    loHeldElsewhere,  // another running copy holds it
    loFailed,         // it could not be made at all: Place and SystemText say where and why
};

// What a look at the lock found, without taking it.
struct TLockLook {
    bool Held = false;
    uint32_t HolderId = 0;  // the holder's process id; 0 when free, or not written yet
    std::string Fault;      // why nothing could be told, in the system's words; else empty
};

// A lock file in a folder, held for the life of the object, with the holder's process id in
// it. The holder's death frees it (the kernel lets go of a dead process's lock and files), so
// a crashed copy never blocks the next start; its file stays, with the id of the dead.
class TSingleInstanceLock {
  public:
    // Takes the lock as the file name in folder, the folder made when missing.
    TSingleInstanceLock(const std::string& folder, const std::string& name);
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock&) = delete;
    TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;

    // Whether another process holds the lock, and which, without taking it even for a moment
    // where the system can look (Linux): a copy starting meanwhile is never refused for it.
    static TLockLook Look(const std::string& folder, const std::string& name);

    TLockOutcome Outcome() const { return Outcome_; }
    bool Owned() const { return Outcome_ == loOwned; }
    // The folder of the lock file.
    const std::string& Place() const { return Place_; }
    // Why it could not be made, in the system's words; empty unless the outcome is loFailed.
    const std::string& SystemText() const { return SystemText_; }
    // The process id of the copy that holds it, when held elsewhere and written; else 0.
    uint32_t HolderId() const { return HolderId_; }

  private:
    THandle Handle_ = kInvalidHandle;
    TLockOutcome Outcome_ = loFailed;
    std::string Place_;
    std::string SystemText_;
    uint32_t HolderId_ = 0;
};

}  // namespace quillon
