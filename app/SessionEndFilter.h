#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>
#include <string>

namespace quillon {

// Hears the end of the system's session among the native events of the window program's
// loop (Windows ends the process once the message is handled) and hands on its reason.
class TSessionEndFilter final : public QAbstractNativeEventFilter {
  public:
    explicit TSessionEndFilter(std::function<void(const std::string& reason)> onEnd)
        : OnEnd_(std::move(onEnd)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    std::function<void(const std::string& reason)> OnEnd_;
};

}  // namespace quillon
