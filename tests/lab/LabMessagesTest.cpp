/*
 * Checks the JSON messages a bench sends out and the outbox that queues them. Status, offline and
 * readings messages are built from fixed facts, parsed back with Parsed and read by key, so the
 * tests hold to content and not to layout. A separate table maps phase flags to states, and the
 * outbox test fills a bounded queue and drains it to see what is kept, in which order, and what is
 * counted as dropped.
 */
#include "lab/LabMessages.h"

#include <gtest/gtest.h>

#include "lab/LabOutbox.h"
#include "run/RunControl.h"
#include "tests/common/SettledPlan.h"

namespace quillon {
namespace {

// Text that does not parse is recorded as a failure and gives a default TJson, so the calling test
// goes on without touching an empty optional.
TJson Parsed(const std::string& Text) {
    std::string Error;
    const std::optional<TJson> Json = TJson::Parse(Text, Error);
    EXPECT_TRUE(Json) << Error << ": " << Text;
    return Json.value_or(TJson());
}

// A missing member reads as "(none)", which fails a comparison with a readable text instead of
// following a null pointer.
std::string TextOf(const TJson& Json, const char* Key) {
    const TJson* Member = Json.Find(Key);
    return Member != nullptr ? Member->AsString() : "(none)";
}

// The second flag says little by itself: with paNone the bench is still idle, with paStart it is
// starting and with paEnd it is ending. The fifth flag tells a paused run from a halted one.
TEST(LabMessagesTest, TheStateSaysWhatTheRunWaitsFor) {
    const struct {
        TLabPhase Phase;
        TLabState State;
    } Cases[] = {
        {{false, false, false, paNone, false, false}, lsIdle},
        {{false, false, false, paNone, false, true}, lsInterrupted},
        {{false, true, false, paStart, false, false}, lsStarting},
        {{false, true, false, paNone, false, false}, lsIdle},
        {{true, false, false, paNone, false, false}, lsRunning},
        {{true, false, true, paNone, true, false}, lsPaused},
        {{true, false, true, paNone, false, false}, lsHalted},
        {{true, true, true, paReportHalt, false, false}, lsHalted},
        {{true, true, false, paEnd, false, false}, lsEnding},
        {{false, true, false, paEnd, false, false}, lsEnding},
    };
    for (const auto& Case : Cases) {
        // Names are compared so that a failure prints readable states; the std::string makes it a
        // comparison of characters, not of pointers.
        EXPECT_EQ(LabStateName(LabStateOf(Case.Phase)), std::string(LabStateName(Case.State)));
    }
}

TEST(LabMessagesTest, AHaltedStatusTellsItsFaultAndNoFinish) {
    const TLabBench Bench{"rig-2", "Vandrel Quillon 6 6.0", "simulated bench (built in)", true,
                          true};
    const TTestPlan Plan = SettledPlan();
    TRunState Run;
    Run.OverallSecs = 83.7;
    Run.OverallLeftSecs = 3517;
    Run.CyclesDone = 8;
    Run.ReadingsMeasured = true;
    Run.Readings[0] = 5.01;
    Run.Readings[1] = 4.2;
    Run.HaltReport = "PS2, expected 5V, got 4.20V. Click Reset or Resume to clear this fault.";
    const TLocalTime Now{2026, 12, 31, 23, 30, 0, 0, 60};

    // In 0xFC bits 0 and 1 are clear, so PS1 and PS2 count as closed and their readings are
    // judged, while PS3, bit 2, counts as open.
    TLabStatusFacts Facts{lsHalted, Plan, true, Run, 0xFC, TJson(), 0};
    const TJson Halted = Parsed(LabStatusMessage(Bench, Facts, Now));
    EXPECT_EQ(TextOf(Halted, "Format"), "Quillon 6 bench status");
    EXPECT_EQ(TextOf(Halted, "State"), "halted");
    EXPECT_EQ(TextOf(Halted, "Time"), "2026-12-31T23:30:00+01:00");
    // 83.7 seconds are 1 minute 23.7; the fraction is cut off, not rounded.
    EXPECT_EQ(TextOf(Halted, "RunTime"), "0:01:23");
    EXPECT_EQ(Halted.Find("Finish")->Kind(), TJson::jkNull) << "a halted run's end is not known";
    EXPECT_EQ(TextOf(*Halted.Find("Fault"), "Text"), Run.HaltReport);
    const TJson& Relays = *Halted.Find("Relays");
    ASSERT_EQ(Relays.Items().size(), static_cast<size_t>(Plan.PSCount));
    EXPECT_TRUE(Relays.Items()[0].Find("Within")->AsBool());
    EXPECT_FALSE(Relays.Items()[1].Find("Within")->AsBool());
    EXPECT_EQ(Relays.Items()[2].Find("Within")->Kind(), TJson::jkNull) << "PS3 is open";
    EXPECT_EQ(TextOf(*Halted.Find("Plan"), "Format"), "Quillon 6 plan");

    // Only the state changes; Run still holds its halt report, so the Fault must vanish because of
    // the state and not because the text is empty.
    Facts.State = lsRunning;
    const TJson Running = Parsed(LabStatusMessage(Bench, Facts, Now));
    EXPECT_EQ(Running.Find("Fault"), nullptr);
    EXPECT_EQ(TextOf(Running, "Finish"), "2027-01-01T00:28:37+01:00")
        << "58:37 left, over midnight and the year's end";
}

TEST(LabMessagesTest, OfflineSaysNoMoreThanItKnows) {
    const TLabBench Bench{"rig-2", "", "", false, false};
    const TJson Will = Parsed(LabOfflineMessage(Bench, std::nullopt));
    EXPECT_EQ(TextOf(Will, "State"), "offline");
    EXPECT_EQ(Will.Find("Time"), nullptr) << "a last will is written long before it is told";
    EXPECT_EQ(
        TextOf(Parsed(LabOfflineMessage(Bench, TLocalTime{2027, 1, 2, 8, 0, 0, 0, 0})), "Time"),
        "2027-01-02T08:00:00+00:00");
}

TEST(LabMessagesTest, ASecondsReadingsHoldOnlyTheRelaysReadInIt) {
    const TTestPlan Plan = SettledPlan();
    // The four figures are lowest, highest, sum and count: 330.0 / 66 gives the mean of 5.0
    // expected below. The slots left at zero have a count of 0 and must not appear.
    std::array<TTrendSummary, kRelayCount> Second{};
    Second[0] = {4.9, 5.1, 330.0, 66};
    Second[2] = {4.8, 4.8, 4.8, 1};
    const TJson Readings =
        Parsed(LabReadingsMessage({"rig-2", "", "", false, false}, Plan, 61.5, Second,
                                  TLocalTime{2027, 1, 2, 8, 0, 0, 0, 0}));
    // 61.5 becomes 61: whole seconds, cut off.
    EXPECT_EQ(Readings.Find("RunSecs")->AsNumber(), 61);
    const std::vector<TJson>& Relays = Readings.Find("Relays")->Items();
    ASSERT_EQ(Relays.size(), 2u);
    EXPECT_EQ(TextOf(Relays[0], "Relay"), Plan.Plan[0].Name);
    EXPECT_EQ(Relays[0].Find("Mean")->AsNumber(), 5.0);
    EXPECT_EQ(Relays[0].Find("Count")->AsNumber(), 66);
    // The list is packed, so its second entry is the plan's third relay; a reader has to go by the
    // name, not by the position.
    EXPECT_EQ(TextOf(Relays[1], "Relay"), Plan.Plan[2].Name);
}

TEST(LabOutboxTest, EventsWaitInOrderUpToTheirBoundAndOtherTopicsOnlyTheirNewest) {
    TLabOutbox Outbox(3);
    for (const char* Payload : {"e1", "e2", "e3", "e4", "e5"}) {
        Outbox.PutEvent({"q/b/event", Payload, 1, false});
    }
    Outbox.PutNewest({"q/b/status", "s1", 1, true});
    Outbox.PutNewest({"q/b/status", "s2", 1, true});
    std::vector<std::string> Sent;
    while (std::optional<TLabMessage> Next = Outbox.Take()) {
        Sent.push_back(Next->Payload);
    }
    // With a bound of 3, e4 and e5 are turned away and the oldest events stay. The full event
    // queue does not keep the status out, and s2 takes the place of s1.
    EXPECT_EQ(Sent, (std::vector<std::string>{"e1", "e2", "e3", "s2"}));
    // Taking the count also resets it, as the second call shows.
    EXPECT_EQ(Outbox.TakeDropped(), 2u);
    EXPECT_EQ(Outbox.TakeDropped(), 0u);
    EXPECT_TRUE(Outbox.Empty());
}

}  // namespace
}  // namespace quillon
