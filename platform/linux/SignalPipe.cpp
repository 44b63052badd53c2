#include "platform/linux/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace quillon {

namespace {

// Where each caught signal's handler writes, by signal number: set before its handler is
// installed, -1 once the signal is given back. A handler may read no more than this.
volatile sig_atomic_t WriteEnds[NSIG];

void OnSignal(int Signal) {
    const int Saved = errno;
    const unsigned char Byte = static_cast<unsigned char>(Signal);
    [[maybe_unused]] const ssize_t Ignored = write(WriteEnds[Signal], &Byte, 1);
    errno = Saved;
}

}  // namespace

void CatchSignals(std::span<const int> Signals, int& Read, int& Write) {
    int Ends[2];
    if (pipe2(Ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    Read = Ends[0];
    Write = Ends[1];
    struct sigaction Action {};
    Action.sa_handler = OnSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (const int Signal : Signals) {
        WriteEnds[Signal] = Write;
        sigaction(Signal, &Action, nullptr);
    }
}

void ReleaseSignals(std::span<const int> Signals, int& Read, int& Write) {
    if (Read < 0) {
        return;
    }
    for (const int Signal : Signals) {
        signal(Signal, SIG_DFL);
        WriteEnds[Signal] = -1;
    }
    close(Read);
    close(Write);
    Read = -1;
    Write = -1;
}

std::optional<int> TakeSignal(int Read) {
    unsigned char Signal = 0;
    if (Read < 0 || read(Read, &Signal, 1) != 1) {
        return std::nullopt;
    }
    return Signal;
}

}  // namespace quillon
