#pragma once

#include "platform/UserFeedback.h"

namespace quillon {

// The system beep and the application's message boxes.
class TQtUserFeedback final : public TUserFeedback {
  public:
    void Beep() override;
    void ShowError(const std::string& text) override;
    bool Choose(const std::string& text, const std::string& first,
                const std::string& second) override;
};

}  // namespace quillon
