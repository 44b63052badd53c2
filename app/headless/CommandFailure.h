#pragma once

#include <string>

#include "app/headless/ExitCodes.h"

// How a command of quillon-run says that it failed.

namespace quillon {

// Says on standard error, in one line, what failed and why; the code to exit with.
int Fail(TExitCode Code, const std::string& Text);
// Standard output refused what a command had to say.
int CannotWriteStandardOutput();

}  // namespace quillon
