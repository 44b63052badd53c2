#pragma once

#include "app/headless/RunDriver.h"

class QCoreApplication;

namespace quillon {

// Runs App's event loop until Driver has an exit code, and gives that code: hands Driver the
// system's requests to end the program and to resume a halted run as they come, and has it
// look at the run often, more often for a status line.
int RunToEnd(QCoreApplication& App, TRunDriver& Driver, bool StatusLine);

}  // namespace quillon
