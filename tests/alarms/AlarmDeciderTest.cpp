#include "alarms/AlarmDecider.h"

#include <gtest/gtest.h>

#include "run/record/EventDetails.h"

namespace quillon {
namespace {

TAlarmSettings AllOn() {
    TAlarmSettings Settings;
    Settings.On.fill(true);
    Settings.Webhooks = {"https://hooks.example.com/x"};
    return Settings;
}

TRunEvent EventOf(TRunEventKind Kind, const std::string& Detail = "", const std::string& Relay = "",
                  std::optional<int32_t> RunSecs = std::nullopt) {
    TRunEvent Event;
    Event.Time = {2027, 1, 2, 17, 30, 0, 0, 60};
    Event.Kind = Kind;
    Event.Detail = Detail;
    Event.Relay = Relay;
    Event.RunSecs = RunSecs;
    return Event;
}

// A fake clock in milliseconds and the alarms raised so far.
struct TDecided {
    explicit TDecided(const TAlarmSettings& Settings = AllOn()) : Decider(Settings) {}
    void Hear(TRunEventKind Kind, const std::string& Detail = "", const std::string& Relay = "") {
        Take(Decider.Event(EventOf(Kind, Detail, Relay, 12), NowMs));
    }
    void Wait(int64_t Ms) {
        NowMs += Ms;
        Take(Decider.Tick(NowMs, {}));
    }
    void Take(std::vector<TAlarm> New) {
        for (TAlarm& Alarm : New) {
            Raised.push_back(std::move(Alarm));
        }
    }
    TAlarmDecider Decider;
    int64_t NowMs = 1'000'000;
    std::vector<TAlarm> Raised;
};

// A flaky board: a thousand device errors in a minute, each working again at once, make one
// alarm while it lasts and one all-clear once it has been quiet for the set time.
TEST(AlarmDecider, AThousandDeviceErrorsInAMinuteGiveOneAlarmAndOneAllClear) {
    TDecided D;
    for (int Error = 0; Error < 1000; ++Error) {
        D.Hear(reDeviceError, "Error 5 reading A/D");
        D.NowMs += 30;
        D.Hear(reDeviceOK, "A/D scan works again after 1 failed");
        D.Wait(30);
    }
    ASSERT_EQ(D.Raised.size(), 1u);
    EXPECT_EQ(D.Raised[0].Kind, akDeviceError);
    EXPECT_FALSE(D.Raised[0].Cleared);
    D.Wait(29'000);
    EXPECT_EQ(D.Raised.size(), 1u) << "cleared before it was quiet for 30 s";
    D.Wait(1'000);
    ASSERT_EQ(D.Raised.size(), 2u);
    EXPECT_EQ(D.Raised[1].Kind, akDeviceError);
    EXPECT_TRUE(D.Raised[1].Cleared);
}

}  // namespace
}  // namespace quillon
