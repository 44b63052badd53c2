#include "platform/EndRequests.h"

#include <windows.h>

namespace quillon {

// The window program hears the session's end as a message (SessionEndOf).
TEndRequests::TEndRequests() = default;

TEndRequests::~TEndRequests() = default;

std::optional<std::string> TEndRequests::Take() {
    return std::nullopt;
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
