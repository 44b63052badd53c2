/*
 * Writes local times as text and reads them back. JsonTimeText adds the offset from UTC when the
 * time knows it and otherwise gives what LocalTimeText does; ReadLocalTimeText takes both forms
 * and returns nothing for a text that fits neither.
 */
#include "run/record/JsonTime.h"

#include <cstdio>

namespace quillon {

std::string LocalTimeText(const TLocalTime& Time) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", Time.Year, Time.Month,
                  Time.Day, Time.Hour, Time.Minute, Time.Second);
    return Text;
}

std::string JsonTimeText(const TLocalTime& Time) {
    if (!Time.UtcOffsetMinutes) {
        return LocalTimeText(Time);
    }
    const int32_t Offset = *Time.UtcOffsetMinutes;
    // The sign is written apart from the digits, so the division works on the size alone: -90
    // gives 90, then "-01:30".
    const int32_t Minutes = Offset < 0 ? -Offset : Offset;
    char Text[48];
    std::snprintf(Text, sizeof Text, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d%c%.2d:%.2d", Time.Year,
                  Time.Month, Time.Day, Time.Hour, Time.Minute, Time.Second, Offset < 0 ? '-' : '+',
                  Minutes / 60, Minutes % 60);
    return Text;
}

std::optional<TLocalTime> ReadLocalTimeText(const std::string& Text) {
    TLocalTime Time;
    char Between = 0;
    int Used = 0;
    // The widths are only upper limits, so "2026-1-5 3:4:5" would also fill seven fields; asking
    // for 19 characters used refuses it.
    if (std::sscanf(Text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &Time.Year, &Time.Month, &Time.Day,
                    &Between, &Time.Hour, &Time.Minute, &Time.Second, &Used) != 7 ||
        (Between != ' ' && Between != 'T') || Used != 19 || Time.Month < 1 || Time.Month > 12 ||
        Time.Day < 1 || Time.Day > 31 || Time.Hour > 23 || Time.Minute > 59 || Time.Second > 59) {
        return std::nullopt;
    }
    const std::string Zone = Text.substr(19);
    int Hours = 0;
    int Minutes = 0;
    char Rest = 0;
    if (Zone == "Z") {
        Time.UtcOffsetMinutes = 0;
    } else if (Zone.size() == 6 && (Zone[0] == '+' || Zone[0] == '-') &&
               std::sscanf(Zone.c_str() + 1, "%2d:%2d%c", &Hours, &Minutes, &Rest) == 2 &&
               Zone[3] == ':' && Hours <= 14 && Minutes <= 59) {
        // The sign covers hours and minutes together: "-01:30" gives -1 * (60 + 30) = -90.
        Time.UtcOffsetMinutes = (Zone[0] == '-' ? -1 : 1) * (Hours * 60 + Minutes);
    } else if (!Zone.empty()) {
        return std::nullopt;
    }
    return Time;
}

}  // namespace quillon
