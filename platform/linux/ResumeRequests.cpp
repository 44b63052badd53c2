/*
 * Turns SIGUSR1 into a request the program can poll. The handler only writes a byte to a pipe, and
 * Take empties that pipe from ordinary code.
 */
#include "platform/ResumeRequests.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace quillon {

namespace {

// Where the handler writes; a handler may do no more than that.
volatile sig_atomic_t ResumeWriteEnd = -1;

void OnResumeSignal(int) {
    // write may change errno under the interrupted code, so it is put back.
    const int Saved = errno;
    const unsigned char Byte = 1;
    [[maybe_unused]] const ssize_t Ignored = write(ResumeWriteEnd, &Byte, 1);
    errno = Saved;
}

}  // namespace

TResumeRequests::TResumeRequests() {
    int Ends[2];
    if (pipe2(Ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    Read_ = Ends[0];
    Write_ = Ends[1];
    // Set before the handler is installed, so the first signal already finds the pipe.
    ResumeWriteEnd = Write_;
    struct sigaction Action {};
    Action.sa_handler = OnResumeSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &Action, nullptr);
}

TResumeRequests::~TResumeRequests() {
    if (Read_ < 0) {
        return;
    }
    // The handler goes first, then the descriptor it uses, then the pipe.
    signal(SIGUSR1, SIG_DFL);
    ResumeWriteEnd = -1;
    close(Read_);
    close(Write_);
}

bool TResumeRequests::Take() {
    unsigned char Byte = 0;
    bool Came = false;
    // The read end does not block, so an empty pipe ends the loop. Three signals since the last
    // call count as one request.
    while (Read_ >= 0 && read(Read_, &Byte, 1) == 1) {
        Came = true;
    }
    return Came;
}

}  // namespace quillon
