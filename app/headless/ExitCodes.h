#pragma once

#include <string>

#include "run/record/RunState.h"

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
    exPlanNotCarriedOut = 7,
    exRelaysMayBeClosed = 8,
    exInterrupted = 9,
    exAlarmNotSent = 10,
};

// A run that ran: ended by its time, by the operator (Ctrl-C), or at a halt; a run whose relay
// board missed switches of the plan was no success, however it ended but at a halt.
TExitCode RunExitCode(TEndCause Cause, bool PlanCarriedOut);

// The exit codes as --help lists them.
std::string ExitCodesHelp();

}  // namespace quillon
