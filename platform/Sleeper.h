#pragma once

#include <cstdint>

namespace quillon {

// Blocks the calling thread for a while, as a slow device call blocks its caller.
class TSleeper {
  public:
    virtual ~TSleeper() = default;
    virtual void SleepMs(uint32_t ms) = 0;
};

// Sleeps the real time.
class TThreadSleeper final : public TSleeper {
  public:
    void SleepMs(uint32_t ms) override;
};

}  // namespace quillon
