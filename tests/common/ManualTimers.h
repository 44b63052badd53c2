#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Timer.h"

namespace quillon {

// A window timer that only keeps its enabled state: it fires when the test says so, even
// when disabled, as a late tick from the message queue would.
class TManualTimer final : public TTimer {
  public:
    explicit TManualTimer(std::function<void()> onTimer) : OnTimer_(std::move(onTimer)) {}
    bool Enabled() const override { return Enabled_; }
    void SetEnabled(bool enabled) override { Enabled_ = enabled; }
    void Fire() { OnTimer_(); }

  private:
    std::function<void()> OnTimer_;
    bool Enabled_ = false;
};

// The timers of one window, told apart by their intervals.
class TManualTimers {
  public:
    TTimerFactory Factory() {
        return [this](int intervalMs, std::function<void()> onTimer) {
            auto timer = std::make_unique<TManualTimer>(std::move(onTimer));
            ByInterval_[intervalMs] = timer.get();
            return timer;
        };
    }

    TManualTimer& At(int intervalMs) const {
        const auto found = ByInterval_.find(intervalMs);
        if (found == ByInterval_.end()) {
            throw std::logic_error("no timer of " + std::to_string(intervalMs) + " ms");
        }
        return *found->second;
    }
    TManualTimer& CorrectDragTime() const { return At(1); }
    TManualTimer& TestTime() const { return At(15); }
    TManualTimer& RecoverTime() const { return At(1000); }

  private:
    std::map<int, TManualTimer*> ByInterval_;
};

}  // namespace quillon
