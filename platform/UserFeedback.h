#pragma once

#include <string>

namespace quillon {

// The operator-facing side effects the window may cause outside itself.
class TUserFeedback {
  public:
    virtual ~TUserFeedback() = default;
    virtual void Beep() = 0;
    // The platform's error box for an error that escaped a handler.
    virtual void ShowError(const std::string& text) = 0;
    // A question the operator answers with one of two buttons, the first the default: true
    // for the first.
    virtual bool Choose(const std::string& text, const std::string& first,
                        const std::string& second) = 0;
};

}  // namespace quillon
