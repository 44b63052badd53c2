#pragma once

#include <functional>
#include <memory>

namespace quillon {

// A repeating timer whose enabled state is what its handler looks at: each handler starts by
// checking it, since a tick may still arrive after the timer was disabled.
class TTimer {
  public:
    virtual ~TTimer() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// Makes timers that call onTimer every intervalMs while enabled, on the thread that made them.
// The programs use Qt's; tests their own, which fire only when the test says so.
using TTimerFactory =
    std::function<std::unique_ptr<TTimer>(int intervalMs, std::function<void()> onTimer)>;

}  // namespace quillon
