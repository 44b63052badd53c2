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

bool TellOnStandardOutput(const std::string& Title, const std::string& Text) {
    const HANDLE Output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (Output == nullptr || Output == INVALID_HANDLE_VALUE) {
        MessageBoxA(nullptr, Text.c_str(), Title.c_str(), MB_OK | MB_ICONINFORMATION);
        return true;
    }
    for (size_t Done = 0; Done < Text.size();) {
        DWORD Wrote = 0;
        if (WriteFile(Output, Text.data() + Done, static_cast<DWORD>(Text.size() - Done), &Wrote,
                      nullptr) == 0) {
            return false;
        }
        Done += Wrote;
    }
    return true;
}

}  // namespace quillon
