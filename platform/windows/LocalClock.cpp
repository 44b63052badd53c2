#include "platform/LocalClock.h"

#include <windows.h>

namespace quillon {

TLocalTime TSystemClock::Now() const {
    SYSTEMTIME Local{};
    GetLocalTime(&Local);
    TIME_ZONE_INFORMATION Zone{};
    // The bias is minutes behind UTC; daylight saving time adds its own on top.
    const DWORD Mode = GetTimeZoneInformation(&Zone);
    const LONG Bias = Zone.Bias + (Mode == TIME_ZONE_ID_DAYLIGHT   ? Zone.DaylightBias
                                   : Mode == TIME_ZONE_ID_STANDARD ? Zone.StandardBias
                                                                   : 0);
    return TLocalTime{
        Local.wYear,   Local.wMonth,  Local.wDay,          Local.wHour,
        Local.wMinute, Local.wSecond, Local.wMilliseconds, static_cast<int32_t>(-Bias)};
}

}  // namespace quillon
