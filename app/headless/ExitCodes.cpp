/*
 * Maps how a run ended to the process's exit code, and holds the help text that explains the codes
 * to users. The numbers in the text are written by hand, so a change to TExitCode must be made
 * here too.
 */
#include "app/headless/ExitCodes.h"

namespace quillon {

TExitCode RunExitCode(TEndCause Cause, bool PlanCarriedOut) {
    // The halt comes first: a halted run that also missed switches gives 2, not 7.
    if (Cause == ecAtHalt) {
        return exHalted;
    }
    // Missed switches outrank the way of ending, so a run that reached its full time without them
    // gives 7, not 0.
    if (!PlanCarriedOut) {
        return exPlanNotCarriedOut;
    }
    // Any cause left other than time up counts as the operator's.
    return Cause == ecTimeUp ? exEndedByTime : exEndedByOperator;
}

std::string ExitCodesHelp() {
    return "Exit codes (each but 0 with a line on standard error saying what and why):\n"
           "  0  the run ended by its time (and every other command that did its job)\n"
           "  1  the run was ended by the operator: Ctrl-C\n"
           "  2  the run halted (a voltage out of its limits, the A/D not answering)\n"
           "  3  another copy of the program is running\n"
           "  4  bad input: an argument, a plan or plan file, a report, a file (or standard "
           "output)\n"
           "     that cannot be read or written\n"
           "  5  the device library or a board was not found\n"
           "  6  report verify: a file the report names has changed or is missing\n"
           "  7  the run ended, but the relay board did not carry out its plan: switches it\n"
           "     was to make never reached it\n"
           "  8  the program ended without the relays open: the relay board refused to open\n"
           "     them; the next start opens them and finishes the run's end\n"
           "  9  the run was interrupted (SIGTERM, SIGHUP): start --resume goes on with it\n"
           " 10  alarm test: a place did not take the test alarm, or no place is set\n";
}

}  // namespace quillon
