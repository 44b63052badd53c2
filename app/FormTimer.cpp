#include "app/FormTimer.h"

namespace quillon {

TFormTimer::TFormTimer(int intervalMs, bool running, std::function<void()> onTimer)
    : Running_(running) {
    Timer_.setInterval(intervalMs);
    Timer_.setTimerType(Qt::PreciseTimer);
    // Direct connection: a queued tick could still arrive after the timer was stopped.
    QObject::connect(&Timer_, &QTimer::timeout, &Timer_, std::move(onTimer), Qt::DirectConnection);
}

void TFormTimer::SetEnabled(bool enabled) {
    if (enabled == Enabled_) {
        return;
    }
    Enabled_ = enabled;
    if (!Running_) {
        return;
    }
    if (enabled) {
        Timer_.start();
    } else {
        Timer_.stop();
    }
}

}  // namespace quillon
