/*
 * Asks the system about standard output and writes to it unbuffered, keeping no state here.
 * TellOnStandardOutput can return false for a closed pipe only while SIGPIPE is ignored, since the
 * signal's default action ends the process inside write.
 */
#include "platform/Console.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace quillon {

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

void KeepRunningWhenOutputCloses() {
    signal(SIGPIPE, SIG_IGN);
}

int TerminalColumns() {
    struct winsize Size {};
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &Size) == 0 ? Size.ws_col : 0;
}

bool TellOnStandardOutput(const std::string&, const std::string& Text) {
    for (size_t Done = 0; Done < Text.size();) {
        // A write may take only part: after 3 of 10 bytes the next starts at 3, and EINTR repeats
        // from the same place.
        const ssize_t Wrote = write(STDOUT_FILENO, Text.data() + Done, Text.size() - Done);
        if (Wrote > 0) {
            Done += static_cast<size_t>(Wrote);
        } else if (Wrote < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace quillon
