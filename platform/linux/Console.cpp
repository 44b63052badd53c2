/*
 * Asks the system about standard output and keeps a closed pipe from ending the process.
 */
#include "platform/Console.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quillon {

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

void KeepRunningWhenOutputCloses() {
    signal(SIGPIPE, SIG_IGN);
}

int TerminalColumns() {
    struct winsize Size {};
    // 0 means no known width, as when output goes to a file.
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &Size) == 0 ? Size.ws_col : 0;
}

}  // namespace quillon
