#pragma once

#include <cstdint>

namespace quillon {

// Makes file modes bind this thread for the life of the object, even when it runs as root:
// root's rights to read, write and search past the modes are set aside, so a test meets
// "Permission denied" as any user would. Nothing changes for a user without those rights.
class TFileModesBind {
  public:
    TFileModesBind();
    ~TFileModesBind();
    TFileModesBind(const TFileModesBind&) = delete;
    TFileModesBind& operator=(const TFileModesBind&) = delete;

  private:
    uint32_t Effective_[2] = {};
};

}  // namespace quillon
