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

// The decider on a fake clock in milliseconds, and the alarms it raised so far.
struct TDecided {
    explicit TDecided(const TAlarmSettings& Settings = AllOn()) : Decider(Settings) {}
    void Hear(TRunEventKind Kind, const std::string& Detail = "", const std::string& Relay = "") {
        TRunEvent Event;
        Event.Time = {2027, 1, 2, 17, 30, 0, 0, 60};
        Event.Kind = Kind;
        Event.Detail = Detail;
        Event.Relay = Relay;
        Event.RunSecs = 12;
        Take(Decider.Event(Event, NowMs));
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
    EXPECT_EQ(D.Raised[0].Detail, "Error 5 reading A/D");
    EXPECT_TRUE(D.Decider.Waiting());
    D.Wait(29'000);
    EXPECT_EQ(D.Raised.size(), 1u) << "cleared before it was quiet for 30 s";
    D.Wait(1'000);
    ASSERT_EQ(D.Raised.size(), 2u);
    EXPECT_EQ(D.Raised[1].Kind, akDeviceError);
    EXPECT_TRUE(D.Raised[1].Cleared);
    EXPECT_EQ(D.Raised[1].Detail, "A/D scan works again after 1 failed");
    EXPECT_FALSE(D.Decider.Waiting()) << "nothing left to wait for";
}

// A device error is told once it has lasted DeviceErrorSecs, not before; one that clears sooner
// is never told; a run that starts counts as the devices answering.
TEST(AlarmDecider, ADeviceErrorIsToldOnlyOnceItHasLastedItsTime) {
    TAlarmSettings Settings = AllOn();
    Settings.DeviceErrorSecs = 10;
    TDecided Lasting(Settings);
    Lasting.Hear(reDeviceError, "Error 5 writing to relays(will retry).");
    Lasting.Wait(9'999);
    EXPECT_TRUE(Lasting.Raised.empty());
    Lasting.Wait(1);
    ASSERT_EQ(Lasting.Raised.size(), 1u);
    Lasting.Wait(600'000);
    EXPECT_EQ(Lasting.Raised.size(), 1u) << "told again while it lasts";
    Lasting.Hear(reStarted, "Cycle 0:15:00, overall 1:00:00, 6 relays");
    Lasting.Wait(10'000);
    ASSERT_EQ(Lasting.Raised.size(), 2u);
    EXPECT_TRUE(Lasting.Raised[1].Cleared);
    EXPECT_EQ(Lasting.Raised[1].Detail, "a run started, both boards answering");

    TDecided Short(Settings);
    Short.Hear(reDeviceError, "Error 5 reading A/D");
    Short.Wait(9'000);
    Short.Hear(reDeviceOK, "works again");
    Short.Wait(60'000);
    EXPECT_TRUE(Short.Raised.empty());

    TDecided Started(Settings);
    Started.Hear(reDeviceError, "Detected: Relays @ 0, NO A/D");
    Started.Wait(5'000);
    Started.Hear(reStarted, "Cycle 0:15:00");
    Started.Wait(60'000);
    EXPECT_TRUE(Started.Raised.empty());
}

// One halt alarm per relay until the run goes on; its reading and limits as the fault's detail
// tells them.
TEST(AlarmDecider, AHaltIsToldOncePerRelayUntilTheRunGoesOn) {
    TTestPlan Plan;
    Plan.PSCount = 2;
    Plan.Plan[1].TarV = 5;
    Plan.Plan[1].TolV = 0.1;
    std::array<double, kChannelCount> Readings{};
    Readings[1] = 5.4;
    const std::string Detail = RelayFaultDetail(Plan, Readings, 1);
    TDecided D;
    D.Hear(reHalted, Detail, "PS2");
    D.Hear(reHalted, Detail, "PS2");
    ASSERT_EQ(D.Raised.size(), 1u);
    EXPECT_EQ(D.Raised[0].Kind, akHalt);
    EXPECT_EQ(D.Raised[0].Relay, "PS2");
    EXPECT_EQ(D.Raised[0].Reading, "5.4V");
    EXPECT_EQ(D.Raised[0].Limits, "4.9V to 5.1V");
    EXPECT_EQ(D.Raised[0].Detail, Detail);
    EXPECT_EQ(D.Raised[0].RunSecs, 12);
    D.Hear(reHalted, "A/D not answering", "");
    EXPECT_EQ(D.Raised.size(), 2u) << "a halt of another cause is another alarm";
    D.Hear(reResumed, "Run time kept");
    D.Hear(reHalted, Detail, "PS2");
    EXPECT_EQ(D.Raised.size(), 3u);
    EXPECT_EQ(HaltReadingOf("A/D not answering").Reading, "");
}

// A run's end waits for its report, to name its files; without one it is told all the same.
TEST(AlarmDecider, ARunsEndIsToldWithItsReportOrWithoutOneAfterAWait) {
    TDecided D;
    D.Hear(reEndedByTime, "Overall time 1:00:00, 4 log rows");
    EXPECT_TRUE(D.Raised.empty());
    D.Hear(reReportWritten, "/w/Report 1.json, /w/Report 1.pdf");
    ASSERT_EQ(D.Raised.size(), 1u);
    EXPECT_EQ(D.Raised[0].Kind, akRunEnd);
    EXPECT_EQ(D.Raised[0].Detail, "Ended by time: Overall time 1:00:00, 4 log rows");
    EXPECT_EQ(D.Raised[0].Report, "/w/Report 1.json, /w/Report 1.pdf");
    D.Hear(reReportWritten, "/w/Report 2.json");
    EXPECT_EQ(D.Raised.size(), 1u) << "a report of no run's end heard";

    EXPECT_FALSE(D.Decider.Waiting());
    D.Hear(reEndedByOperator, "Overall time 1:00:00, 2 log rows");
    EXPECT_TRUE(D.Decider.Waiting());
    D.Wait(59'999);
    EXPECT_EQ(D.Raised.size(), 1u);
    D.Wait(1);
    ASSERT_EQ(D.Raised.size(), 2u);
    EXPECT_EQ(D.Raised[1].Report, "");

    D.Hear(reEndedAtHalt, "Overall time 1:00:00, 0 log rows");
    D.Hear(reStarted, "Cycle 0:15:00");
    ASSERT_EQ(D.Raised.size(), 3u) << "a new run tells the end before it";
    EXPECT_EQ(D.Raised[2].Detail, "Ended at halt: Overall time 1:00:00, 0 log rows");
}

// Relays that may be closed are told once however often the session repeats it, and cleared
// when they are opened.
TEST(AlarmDecider, RelaysStuckAreToldOnceAndClearedWhenOpened) {
    TDecided D;
    D.Hear(reRelaysOpened, "Relay word 0xFC to 0xFF");
    EXPECT_TRUE(D.Raised.empty());
    for (int Told = 0; Told < 5; ++Told) {
        D.Hear(reRelaysMayBeClosed, "PS1 may still be closed");
    }
    D.Hear(reRelaysOpened, "Relay word 0xFE (PS1 closed) to 0xFF (all open)");
    ASSERT_EQ(D.Raised.size(), 2u);
    EXPECT_EQ(D.Raised[0].Kind, akRelaysStuck);
    EXPECT_FALSE(D.Raised[0].Cleared);
    EXPECT_EQ(D.Raised[1].Kind, akRelaysStuck);
    EXPECT_TRUE(D.Raised[1].Cleared);
}

// The lab link lost for less than its time is no alarm; lost longer, one, and one all-clear once
// it has been back as long.
TEST(AlarmDecider, TheLabLinkIsToldLostOnlyAfterItsTime) {
    TAlarmSettings Settings = AllOn();
    Settings.LabLinkSecs = 300;
    TDecided D(Settings);
    D.Hear(reLabLinkLost, "broker.lab:8883: connection refused");
    D.Wait(299'000);
    D.Hear(reLabLinkBack, "broker.lab:8883");
    D.Wait(600'000);
    EXPECT_TRUE(D.Raised.empty());
    D.Hear(reLabLinkLost, "broker.lab:8883: connection refused");
    D.Wait(300'000);
    ASSERT_EQ(D.Raised.size(), 1u);
    EXPECT_EQ(D.Raised[0].Kind, akLabLink);
    D.Hear(reLabLinkBack, "broker.lab:8883");
    D.Wait(300'000);
    ASSERT_EQ(D.Raised.size(), 2u);
    EXPECT_TRUE(D.Raised[1].Cleared);
}

// A run the window finds interrupted is told before anyone answers, and not again when it is
// gone on with; an interruption the program finds by itself (quillon-run start --resume) is told
// as it records it.
TEST(AlarmDecider, AnInterruptedRunIsToldOnceWhenFound) {
    TDecided D;
    TRunEvent Found;
    Found.Kind = reInterrupted;
    Found.Detail = "Last known at 2027-01-02 03:00:00, run time 5:00:00; down for 2:00:00";
    D.Take(D.Decider.FoundInterrupted(Found));
    ASSERT_EQ(D.Raised.size(), 1u);
    EXPECT_EQ(D.Raised[0].Kind, akInterrupted);
    EXPECT_EQ(D.Raised[0].Detail, Found.Detail);
    D.Hear(reInterrupted, Found.Detail);
    EXPECT_EQ(D.Raised.size(), 1u);
    D.Hear(reInterrupted, "Last known at 2027-01-03 03:00:00");
    EXPECT_EQ(D.Raised.size(), 2u);
}

// Each kind switched off alone raises nothing, however its events come; the others still do.
TEST(AlarmDecider, AKindSwitchedOffRaisesNothing) {
    const struct {
        TAlarmKind Kind;
        std::vector<TRunEventKind> Events;
    } Cases[] = {
        {akHalt, {reHalted}},
        {akRunEnd, {reEndedByTime, reReportWritten}},
        {akDeviceError, {reDeviceError}},
        {akRelaysStuck, {reRelaysMayBeClosed, reRelaysOpened}},
        {akInterrupted, {reInterrupted}},
        {akLabLink, {reLabLinkLost}},
    };
    for (const auto& Case : Cases) {
        for (const bool On : {true, false}) {
            TAlarmSettings Settings = AllOn();
            Settings.On[Case.Kind] = On;
            TDecided D(Settings);
            for (const TRunEventKind Event : Case.Events) {
                D.Hear(Event, "detail");
            }
            D.Wait(3'600'000);
            EXPECT_EQ(!D.Raised.empty(), On) << AlarmKindName(Case.Kind);
            for (const TAlarm& Alarm : D.Raised) {
                EXPECT_EQ(Alarm.Kind, Case.Kind);
            }
        }
    }
}

}  // namespace
}  // namespace quillon
