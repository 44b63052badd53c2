#pragma once

#include <functional>
#include <memory>

namespace quillon {

// A window timer whose enabled state is what the handlers look at: each handler starts by
// checking it, since a tick may still arrive after the timer was disabled.
class TFormTimer {
  public:
    virtual ~TFormTimer() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// Makes the window's timers; the program uses Qt's, window tests their own that fire only
// when the test says so.
using TTimerFactory =
    std::function<std::unique_ptr<TFormTimer>(int intervalMs, std::function<void()> onTimer)>;

std::unique_ptr<TFormTimer> MakeQtFormTimer(int intervalMs, std::function<void()> onTimer);

}  // namespace quillon
