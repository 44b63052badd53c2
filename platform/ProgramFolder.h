#pragma once

#include <string>

namespace quillon {

// The folder of the running program's file, without a trailing slash; empty when the system
// does not tell.
std::string ProgramFolder();

}  // namespace quillon
