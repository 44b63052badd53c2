/*
 * Reads the local wall-clock time, to the millisecond; it can jump when the clock or daylight
 * saving changes.
 */
#include "platform/LocalClock.h"

#include <windows.h>

namespace quillon {

TLocalTime TSystemClock::Now() const {
    SYSTEMTIME Local{};
    GetLocalTime(&Local);
    return TLocalTime{Local.wYear,   Local.wMonth,  Local.wDay,         Local.wHour,
                      Local.wMinute, Local.wSecond, Local.wMilliseconds};
}

}  // namespace quillon
