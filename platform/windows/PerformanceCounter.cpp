/*
 * Reads the system's performance counter; a difference of two counts divided by Frequency gives
 * seconds, whatever the wall clock does.
 */
#include "platform/PerformanceCounter.h"

#include <windows.h>

namespace quillon {

int64_t TMonotonicCounter::Frequency() const {
    LARGE_INTEGER Frequency{};
    QueryPerformanceFrequency(&Frequency);
    return Frequency.QuadPart;
}

int64_t TMonotonicCounter::Count() const {
    LARGE_INTEGER Count{};
    QueryPerformanceCounter(&Count);
    return Count.QuadPart;
}

}  // namespace quillon
