#include "platform/StandardStreams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace quillon {

static int Descriptor(TStandardStream Stream) {
    return Stream == ssOutput ? STDOUT_FILENO : STDERR_FILENO;
}

int TStandardStreamBuffer::sync() {
    const std::string Text = std::move(Pending_);
    Pending_.clear();
    size_t Written = 0;
    while (Written < Text.size()) {
        const ssize_t Done =
            write(Descriptor(Stream_), Text.data() + Written, Text.size() - Written);
        if (Done < 0 && errno == EINTR) {
            continue;
        }
        if (Done <= 0) {
            return -1;
        }
        Written += static_cast<size_t>(Done);
    }
    return 0;
}

bool StandardStreamTakesWrites(TStandardStream Stream) {
    pollfd Poll{Descriptor(Stream), POLLOUT, 0};
    return poll(&Poll, 1, 0) == 1 && (Poll.revents & POLLOUT) != 0;
}

}  // namespace quillon
