#include "tests/common/FileSizeLimit.h"

namespace quillon {

TFileSizeLimit::TFileSizeLimit(size_t bytes) {
    // Without this the kernel ends the process with SIGXFSZ instead of failing the write.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &PreviousAction_);
    getrlimit(RLIMIT_FSIZE, &Previous_);
    rlimit limit = Previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Previous_);
    sigaction(SIGXFSZ, &PreviousAction_, nullptr);
}

}  // namespace quillon
