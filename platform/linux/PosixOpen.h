#pragma once

#include "platform/FileOperations.h"

namespace quillon {

// How an open request is carried out on Linux: the open(2) flags, and the flock(2) operation
// that stands in for the share mode.
struct TPosixOpen {
    int OpenFlags = 0;
    int LockOperation = 0;
};

TPosixOpen PosixOpenOf(const TDFileOpenArgs& Args);

}  // namespace quillon
