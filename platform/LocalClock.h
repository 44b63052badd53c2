#pragma once

#include <cstdint>
#include <optional>

namespace quillon {

// A moment of local wall-clock time, broken down.
struct TLocalTime {
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;
    int32_t Millisecond = 0;
    // Minutes ahead of UTC, as the system's clock told them; none for a time read back from a
    // file that did not keep them.
    std::optional<int32_t> UtcOffsetMinutes = std::nullopt;
};

class TLocalClock {
  public:
    virtual ~TLocalClock() = default;
    virtual TLocalTime Now() const = 0;
};

// The system's local time, with its offset from UTC.
class TSystemClock final : public TLocalClock {
  public:
    TLocalTime Now() const override;
};

}  // namespace quillon
