#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace quillon {

// Makes every write that would grow a file past `bytes` fail (EFBIG) for the life of the
// object: a full disk that even root cannot write past, and that no fault hook has to fake.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(size_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  private:
    rlimit Previous_{};
    struct sigaction PreviousAction_ {};
};

}  // namespace quillon
