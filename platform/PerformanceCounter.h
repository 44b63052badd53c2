#pragma once

#include <cstdint>

namespace quillon {

// A monotonic high-resolution counter and its counts per second.
class TPerformanceCounter {
  public:
    virtual ~TPerformanceCounter() = default;
    virtual int64_t Frequency() const = 0;
    virtual int64_t Count() const = 0;
};

// The machine's monotonic clock: in nanoseconds on Linux, QueryPerformanceCounter's counts on
// Windows.
class TMonotonicCounter final : public TPerformanceCounter {
  public:
    int64_t Frequency() const override;
    int64_t Count() const override;
};

}  // namespace quillon
