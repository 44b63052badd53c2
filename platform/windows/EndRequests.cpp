#include "platform/EndRequests.h"

#include <windows.h>

#include <atomic>

namespace quillon {

namespace {

// The console's Ctrl-C or Ctrl-Break not yet taken, 0 for none: the handler runs on a thread of
// the system's, so it only leaves word here for Take.
std::atomic<DWORD> PendingBreak{0};

BOOL WINAPI OnConsoleBreak(DWORD Type) {
    if (Type != CTRL_C_EVENT && Type != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    // Offset by one: CTRL_C_EVENT is 0.
    PendingBreak = Type + 1;
    return TRUE;
}

}  // namespace

// A window program hears the session's end as a message (SessionEndOf); a console program's
// Ctrl-C and Ctrl-Break come to the handler, and Take is polled for them.
TEndRequests::TEndRequests() {
    SetConsoleCtrlHandler(OnConsoleBreak, TRUE);
}

TEndRequests::~TEndRequests() {
    SetConsoleCtrlHandler(OnConsoleBreak, FALSE);
}

std::optional<TEndRequest> TEndRequests::Take() {
    switch (PendingBreak.exchange(0)) {
        case CTRL_C_EVENT + 1:
            return TEndRequest{"Ctrl-C", false};
        case CTRL_BREAK_EVENT + 1:
            return TEndRequest{"Ctrl-Break", false};
        default:
            return std::nullopt;
    }
}

std::optional<std::string> SessionEndOf(const void* Message) {
    const MSG* Msg = static_cast<const MSG*>(Message);
    // Windows ends the process once the message has been handled: whatever is to be written
    // must be written while it is.
    if (Msg->message == WM_ENDSESSION && Msg->wParam != 0) {
        return std::string("The Windows session ended");
    }
    return std::nullopt;
}

}  // namespace quillon
