#include "platform/EndRequests.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace quillon {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Where the handler writes; a handler may do no more than that.
volatile sig_atomic_t WriteEnd = -1;

void OnSignal(int Signal) {
    const int Saved = errno;
    const unsigned char Byte = static_cast<unsigned char>(Signal);
    [[maybe_unused]] const ssize_t Ignored = write(WriteEnd, &Byte, 1);
    errno = Saved;
}

}  // namespace

TEndRequests::TEndRequests() {
    int Ends[2];
    if (pipe2(Ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    Read_ = Ends[0];
    Write_ = Ends[1];
    WriteEnd = Write_;
    struct sigaction Action {};
    Action.sa_handler = OnSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (const int Signal : kSignals) {
        sigaction(Signal, &Action, nullptr);
    }
}

TEndRequests::~TEndRequests() {
    if (Read_ < 0) {
        return;
    }
    for (const int Signal : kSignals) {
        signal(Signal, SIG_DFL);
    }
    WriteEnd = -1;
    close(Read_);
    close(Write_);
}

std::optional<TEndRequest> TEndRequests::Take() {
    unsigned char Signal = 0;
    if (Read_ < 0 || read(Read_, &Signal, 1) != 1) {
        return std::nullopt;
    }
    switch (Signal) {
        case SIGTERM:
            return TEndRequest{"SIGTERM (a shutdown, a logout or a kill)", true};
        case SIGINT:
            return TEndRequest{"SIGINT (Ctrl-C)", false};
        case SIGHUP:
            return TEndRequest{"SIGHUP (the terminal closed)", true};
        default:
            return TEndRequest{"signal " + std::to_string(Signal), true};
    }
}

std::optional<std::string> SessionEndOf(const void*) {
    return std::nullopt;
}

}  // namespace quillon
