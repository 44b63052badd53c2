#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// How a question was answered: with its first button or its second, or not at all because
// the program ended meanwhile.
enum TChoice : uint8_t { chFirst, chSecond, chWithdrawn };

// The operator-facing side effects the window may cause outside itself.
class TUserFeedback {
  public:
    virtual ~TUserFeedback() = default;
    virtual void Beep() = 0;
    // The platform's error box for an error that escaped a handler.
    virtual void ShowError(const std::string& text) = 0;
    // A question the operator answers with one of two buttons, the first the default.
    virtual TChoice Choose(const std::string& text, const std::string& first,
                           const std::string& second) = 0;
    // Takes back a question still waiting for its answer, as the program ends: Choose then
    // returns chWithdrawn.
    virtual void WithdrawQuestion() = 0;
};

}  // namespace quillon
