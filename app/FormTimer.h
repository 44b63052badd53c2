#pragma once

#include <QTimer>
#include <functional>

namespace quillon {

// A window timer whose enabled state is what the handlers look at. With running false
// (window tests) it only keeps that state and never fires: the tests call the handler.
class TFormTimer {
  public:
    TFormTimer(int intervalMs, bool running, std::function<void()> onTimer);

    bool Enabled() const { return Enabled_; }
    void SetEnabled(bool enabled);

  private:
    QTimer Timer_;
    bool Running_;
    bool Enabled_ = false;
};

}  // namespace quillon
