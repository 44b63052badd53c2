/*
 * Turns caught signals into end requests. The constructor fills Read_ and Write_, Take asks Read_
 * for one signal and words it, and the destructor gives both back with the same signal list.
 */
#include "platform/EndRequests.h"

#include <signal.h>

#include "platform/linux/SignalPipe.h"

namespace quillon {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

TEndRequests::TEndRequests() {
    CatchSignals(kSignals, Read_, Write_);
}

TEndRequests::~TEndRequests() {
    ReleaseSignals(kSignals, Read_, Write_);
}

std::optional<TEndRequest> TEndRequests::Take() {
    const std::optional<int> Signal = TakeSignal(Read_);
    if (!Signal) {
        return std::nullopt;
    }
    switch (*Signal) {
        case SIGTERM:
            return TEndRequest{"SIGTERM (a shutdown, a logout or a kill)", true};
        case SIGINT:
            return TEndRequest{"SIGINT (Ctrl-C)", false};
        case SIGHUP:
            return TEndRequest{"SIGHUP (the terminal closed)", true};
        // Reached only if kSignals gains a signal that has no case here.
        default:
            return TEndRequest{"signal " + std::to_string(*Signal), true};
    }
}

// Gives none whatever it is passed; a logout shows up here as a signal, through Take.
std::optional<std::string> SessionEndOf(const void*) {
    return std::nullopt;
}

}  // namespace quillon
