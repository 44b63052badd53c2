#pragma once

#include <string>

namespace quillon {

// A named lock held for the life of the object. The kernel drops it when the holding
// process dies, so a crashed copy never blocks the next start.
class TSingleInstanceLock {
  public:
    TSingleInstanceLock(const std::string& folder, const std::string& name);
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock&) = delete;
    TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;

    bool Owned() const { return Owned_; }

    // The per-user runtime folder ($XDG_RUNTIME_DIR), or without one a folder of the user's
    // own in the temporary folder.
    static std::string DefaultFolder();

  private:
    int Fd_ = -1;
    bool Owned_ = false;
};

}  // namespace quillon
