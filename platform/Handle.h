#pragma once

#include <cstdint>

namespace quillon {

// An operating-system handle, opaque outside platform/: a file descriptor on Linux, a HANDLE
// on Windows; a pointer-sized integer holds either.
using THandle = std::intptr_t;
constexpr THandle kInvalidHandle = -1;

}  // namespace quillon
