#include "alarms/Alarms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "alarms/AlarmQueueFile.h"
#include "tests/common/FakeServices.h"
#include "tests/common/ManualTimers.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

// Takes an alarm as a place would, or fails as one that is down; keeps what it took.
class TFakeDelivery final : public TAlarmDelivery {
  public:
    std::string Send(const TAlarmPlace& Place, const TAlarm& Alarm) override {
        const std::lock_guard Lock(Mutex);
        const auto Down = Failures.find(Place.Where);
        if (Down != Failures.end()) {
            return Down->second;
        }
        Taken.emplace_back(Place.Where, Alarm);
        return {};
    }
    void Abort() override {}

    std::mutex Mutex;
    std::map<std::string, std::string> Failures;
    std::vector<std::pair<std::string, TAlarm>> Taken;
};

// The alarms of two webhooks, their calls held back until the test runs them as the session's
// thread would.
struct TAlarmRig {
    explicit TAlarmRig(const std::string& QueuePath) {
        Settings.On.fill(true);
        Settings.Webhooks = {"https://a.lab/secret", "https://b.lab/secret"};
        Alarms = std::make_unique<TAlarms>(TAlarmServices{
            Settings, QueuePath, "Bench 3", Delivery, Counter, Clock, Timers.Factory(),
            [this](std::function<void()> Call) {
                const std::lock_guard Lock(Mutex);
                Calls.push_back(std::move(Call));
            },
            [this] { return "id-" + std::to_string(++Ids); }});
        Alarms->TellTo(
            [this](TRunEventKind Kind, const std::string& Detail) {
                Told.push_back(std::string(EventName(Kind)) + ": " + Detail);
            },
            {"[ALARMS] Halt=maybe is neither on nor off: on it is"});
    }
    // Waits for the sender to be done for now, then runs what it handed over.
    void Settle() {
        ASSERT_TRUE(Alarms->WaitSettled(10s));
        std::vector<std::function<void()>> Due;
        {
            const std::lock_guard Lock(Mutex);
            Due.swap(Calls);
        }
        for (const auto& Call : Due) {
            Call();
        }
    }

    TAlarmSettings Settings;
    TFakeDelivery Delivery;
    TFakeCounter Counter;
    TFakeClock Clock;
    TManualTimers Timers;
    int Ids = 0;
    std::mutex Mutex;
    std::vector<std::function<void()>> Calls;
    std::vector<std::string> Told;
    std::unique_ptr<TAlarms> Alarms;
};

TRunEvent Halt() {
    TRunEvent Event;
    Event.Time = {2027, 1, 2, 18, 0, 0, 0, 60};
    Event.RunSecs = 4;
    Event.Kind = reHalted;
    Event.Relay = "PS2";
    Event.Detail = "PS2, expected 5V, got 5.4V, limits 4.9V to 5.1V";
    return Event;
}

std::vector<TQueuedAlarm> QueueIn(const std::string& Path) {
    return ReadAlarmQueueText(testkit::ReadWholeFile(Path)).Queue;
}

// A halt goes to each place under one id, each outcome told on the session's thread; what a
// place that is down did not take stays in the queue file for that place alone, and the next
// start sends it there first.
TEST(Alarms, WhatAPlaceDidNotTakeWaitsInTheQueueForTheNextStart) {
    testkit::TScratchFolder Folder;
    const std::string Queue = Folder / "alarm-queue.json";
    {
        TAlarmRig Rig(Queue);
        Rig.Delivery.Failures["b.lab"] = "Could not resolve host: b.lab";
        Rig.Alarms->Event(Halt());
        Rig.Settle();
        ASSERT_EQ(Rig.Delivery.Taken.size(), 1u);
        const TAlarm& Taken = Rig.Delivery.Taken[0].second;
        EXPECT_EQ(Rig.Delivery.Taken[0].first, "a.lab");
        EXPECT_EQ(Taken.Id, "id-1");
        EXPECT_EQ(Taken.Bench, "Bench 3");
        EXPECT_EQ(Taken.Reading, "5.4V");
        EXPECT_EQ(Rig.Told, (std::vector<std::string>{
                                "Alarm failed: [ALARMS] Halt=maybe is neither on nor off: on it is",
                                "Alarm sent: halt alarm id-1 to a.lab",
                                "Alarm failed: halt alarm id-1 to b.lab: Could not resolve host: "
                                "b.lab; kept to send again"}));
        EXPECT_EQ(Rig.Alarms->StateWords(), "alarms: failing");
        const std::vector<TQueuedAlarm> Kept = QueueIn(Queue);
        ASSERT_EQ(Kept.size(), 1u);
        EXPECT_EQ(Kept[0].Alarm.Id, "id-1");
        EXPECT_EQ(Kept[0].Places, std::vector<std::string>{Rig.Alarms->Places()[1].Key});
        EXPECT_EQ(testkit::ReadWholeFile(Queue).find("secret"), std::string::npos);
    }
    TAlarmRig Next(Queue);
    Next.Settle();
    ASSERT_EQ(Next.Delivery.Taken.size(), 1u);
    EXPECT_EQ(Next.Delivery.Taken[0].first, "b.lab");
    EXPECT_EQ(Next.Delivery.Taken[0].second.Id, "id-1");
    EXPECT_EQ(Next.Told.back(), "Alarm sent: halt alarm id-1 to b.lab");
    EXPECT_EQ(Next.Alarms->StateWords(), "");
    EXPECT_TRUE(QueueIn(Queue).empty());
}

// Without a place nothing is queued, sent or ticked.
TEST(Alarms, WithoutAPlaceNothingHappens) {
    testkit::TScratchFolder Folder;
    TAlarmSettings Settings;
    TFakeDelivery Delivery;
    TFakeCounter Counter;
    TFakeClock Clock;
    TManualTimers Timers;
    TAlarms Alarms(TAlarmServices{Settings, Folder / "alarm-queue.json", "Bench 3", Delivery,
                                  Counter, Clock, Timers.Factory(),
                                  [](std::function<void()> Call) { Call(); },
                                  [] { return std::string("id"); }});
    Alarms.Event(Halt());
    EXPECT_TRUE(Alarms.WaitSettled(0s));
    EXPECT_TRUE(Delivery.Taken.empty());
    EXPECT_FALSE(std::filesystem::exists(Folder / "alarm-queue.json"));
    EXPECT_THROW(Timers.At(1000), std::logic_error);
}

}  // namespace
}  // namespace quillon
