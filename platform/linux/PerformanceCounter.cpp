/*
 * Counts nanoseconds on the monotonic clock, which does not jump when the wall clock is set.
 */
#include "platform/PerformanceCounter.h"

#include <time.h>

namespace quillon {

int64_t TMonotonicCounter::Frequency() const {
    return 1'000'000'000;
}

int64_t TMonotonicCounter::Count() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace quillon
