/*
 * Wraps a QTimer as the program's TTimer: a repeating timer that calls back on its own thread's
 * event loop and stays stopped until SetEnabled(true).
 */
#include "app/QtTimer.h"

#include <QTimer>

namespace quillon {

namespace {

class TQtTimer final : public TTimer {
  public:
    TQtTimer(int intervalMs, std::function<void()> onTimer) {
        Timer_.setInterval(intervalMs);
        Timer_.setTimerType(Qt::PreciseTimer);
        // Direct connection: a queued tick could still arrive after the timer was stopped.
        QObject::connect(&Timer_, &QTimer::timeout, &Timer_, std::move(onTimer),
                         Qt::DirectConnection);
    }

    bool Enabled() const override { return Timer_.isActive(); }
    void SetEnabled(bool enabled) override {
        // Calling start on a running QTimer would begin its interval again, so enabling it twice
        // must not reach Qt.
        if (enabled == Timer_.isActive()) {
            return;
        }
        if (enabled) {
            Timer_.start();
        } else {
            Timer_.stop();
        }
    }

  private:
    // Also the connection's context, so the callback is disconnected when the timer goes.
    QTimer Timer_;
};

}  // namespace

std::unique_ptr<TTimer> MakeQtTimer(int intervalMs, std::function<void()> onTimer) {
    return std::make_unique<TQtTimer>(intervalMs, std::move(onTimer));
}

}  // namespace quillon
