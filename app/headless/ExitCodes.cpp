#include "app/headless/ExitCodes.h"

namespace quillon {

TExitCode RunExitCode(TEndCause Cause, bool EndedByHalt) {
    if (EndedByHalt) {
        return exHalted;
    }
    return Cause == ecTimeUp ? exEndedByTime : exEndedByOperator;
}

std::string ExitCodesHelp() {
    return "Exit codes (each but 0 with a line on standard error saying what and why):\n"
           "  0  the run ended by its time (and every other command that did its job)\n"
           "  1  the run was ended by the operator: Ctrl-C, SIGTERM, SIGHUP\n"
           "  2  the run halted (a voltage out of its limits, the A/D not answering)\n"
           "  3  another copy of the program is running\n"
           "  4  bad input: an argument, a plan or plan file, a report, a file (or standard "
           "output)\n"
           "     that cannot be read or written\n"
           "  5  the device library or a board was not found\n"
           "  6  report verify: a file the report names has changed or is missing\n";
}

}  // namespace quillon
