#pragma once

#include <string>

#include "run/RunState.h"

namespace quillon {

// How the program without a window ends, for the script that started it.
enum TExitCode : int {
    exEndedByTime = 0,
    exEndedByOperator = 1,
    exHalted = 2,
    exAlreadyRunning = 3,
    exBadInput = 4,
    exNoDevice = 5,
    exReportChanged = 6,
};

// A run that ran: ended by its time, by the operator (Ctrl-C, SIGTERM), or by a halt.
TExitCode RunExitCode(TEndCause Cause, bool EndedByHalt);

// The exit codes as --help lists them.
std::string ExitCodesHelp();

}  // namespace quillon
