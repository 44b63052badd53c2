#include "platform/Console.h"

#include <windows.h>

namespace quillon {

bool StandardOutputIsTerminal() {
    DWORD Mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &Mode) != 0;
}

// Windows raises no signal for a closed pipe: the write fails.
void KeepRunningWhenOutputCloses() {}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO Info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &Info) == 0) {
        return 0;
    }
    return Info.srWindow.Right - Info.srWindow.Left + 1;
}

}  // namespace quillon
