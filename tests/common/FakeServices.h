#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "platform/Sleeper.h"
#include "platform/UserFeedback.h"

namespace quillon {

// A performance counter the test advances by hand.
class TFakeCounter final : public TPerformanceCounter {
  public:
    int64_t Frequency() const override { return Hz; }
    int64_t Count() const override { return Now; }
    void AdvanceSeconds(double secs) {
        Now += static_cast<int64_t>(secs * static_cast<double>(Hz));
    }

    int64_t Hz = 10'000'000;
    int64_t Now = 1'000'000;
};

// Waits on the fake counter: a slow call moves it on by the time it takes. Keeps the waits.
class TFakeSleeper final : public TSleeper {
  public:
    explicit TFakeSleeper(TFakeCounter& counter) : Counter_(counter) {}
    void SleepMs(uint32_t ms) override {
        Counter_.AdvanceSeconds(ms / 1000.0);
        Waits.push_back(ms);
    }

    std::vector<uint32_t> Waits;

  private:
    TFakeCounter& Counter_;
};

// A local clock set by the test.
class TFakeClock final : public TLocalClock {
  public:
    TLocalTime Now() const override { return Time; }
    TLocalTime Time{2024, 3, 14, 9, 5, 7, 0};
};

// Counts beeps, keeps the error boxes that would have been shown, and answers each question
// with its second button unless told otherwise; WhileAsked runs while a question waits, as
// whatever the program hears meanwhile.
class TFakeFeedback final : public TUserFeedback {
  public:
    void Beep() override { ++Beeps; }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    TChoice Choose(const std::string& text, const std::string&, const std::string&) override {
        Questions.push_back(text);
        Withdrawn_ = false;
        if (WhileAsked) {
            WhileAsked();
        }
        return Withdrawn_ ? chWithdrawn : ChooseFirst ? chFirst : chSecond;
    }
    void WithdrawQuestion() override { Withdrawn_ = true; }

    int Beeps = 0;
    std::vector<std::string> Errors;
    std::vector<std::string> Questions;
    bool ChooseFirst = false;
    std::function<void()> WhileAsked;

  private:
    bool Withdrawn_ = false;
};

}  // namespace quillon
