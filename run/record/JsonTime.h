#pragma once

#include <optional>
#include <string>

#include "platform/LocalClock.h"

namespace quillon {

// "2026-12-16 03:14:05": a local time as people read it.
std::string LocalTimeText(const TLocalTime& Time);
// "2026-12-16T03:14:05+01:00": a local time as the program's JSON files keep it, ISO 8601 with
// its offset from UTC; a time that does not know its offset as LocalTimeText writes it.
std::string JsonTimeText(const TLocalTime& Time);
// Either form, the offset kept when the text has one ("Z" or +hh:mm / -hh:mm).
std::optional<TLocalTime> ReadLocalTimeText(const std::string& Text);

}  // namespace quillon
