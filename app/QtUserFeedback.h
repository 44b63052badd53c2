#pragma once

#include "platform/UserFeedback.h"

namespace quillon {

// The system beep and the application's error box.
class TQtUserFeedback final : public TUserFeedback {
  public:
    void Beep() override;
    void ShowError(const std::string& text) override;
};

}  // namespace quillon
