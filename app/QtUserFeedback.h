#pragma once

#include "platform/UserFeedback.h"

class QMessageBox;

namespace quillon {

// The system beep and the application's message boxes.
class TQtUserFeedback final : public TUserFeedback {
  public:
    void Beep() override;
    void ShowError(const std::string& text) override;
    TChoice Choose(const std::string& text, const std::string& first,
                   const std::string& second) override;
    void WithdrawQuestion() override;

  private:
    QMessageBox* Asking_ = nullptr;  // the question box while it waits for its answer
};

}  // namespace quillon
