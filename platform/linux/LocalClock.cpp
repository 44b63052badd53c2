#include "platform/LocalClock.h"

#include <time.h>

namespace quillon {

TLocalTime TSystemClock::Now() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return TLocalTime{local.tm_year + 1900,
                      local.tm_mon + 1,
                      local.tm_mday,
                      local.tm_hour,
                      local.tm_min,
                      local.tm_sec,
                      static_cast<int32_t>(now.tv_nsec / 1'000'000),
                      static_cast<int32_t>(local.tm_gmtoff / 60)};
}

}  // namespace quillon
