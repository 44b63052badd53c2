/*
 * Checks how the report of an ended run becomes a verdict with a kind and a reason in words. Each
 * case takes the same passing report, changes what it is about and compares the result of
 * RunVerdict. Together the cases fix the precedence: a halt, a reading outside the band or a
 * missed switch gives FAIL however the run ended, an early end without these is incomplete, and
 * the rest pass.
 */
#include "run/record/RunVerdict.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillon {
namespace {

// A run of two relays at 5 V +/- 0.1 V, within their band, that ran its overall time.
TRunReport PassingRun() {
    TRunReport report;
    report.Plan.PSMAX = 8;
    report.Plan.ApplyRelayCount(2);
    report.Plan.RepeatCycleSecs = 20;
    // Appears in the reasons as 0:01:00.
    report.Plan.CountdownTotalSecs = 60;
    for (int32_t i = 0; i < 2; ++i) {
        report.Plan.Plan[i].TarV = 5;
        // Gives the band 4.9 V to 5.1 V, limits included: the cases below pass a reading of 5.1
        // and fail one of 4.899.
        report.Plan.Plan[i].TolV = 0.1;
        for (const double reading : {4.95, 5.0, 5.05}) {
            report.Tally.Stats[i].Add(reading);
        }
    }
    report.RunSecs = 60;
    report.Ending = rnByTime;
    return report;
}

// Adds the halt event alone and leaves the ending as it was, so a report changed by this only is a
// run that halted, was resumed and ran its time. No reading is added, so the band check has
// nothing to report.
void Halt(TRunReport& report) {
    report.Tally.Events.push_back(
        TRunEvent{{}, 25, 1, reHalted, "PS2", "PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V"});
}

TEST(RunVerdictTest, EachWayARunEndsHasItsVerdict) {
    const struct {
        const char* what;
        std::function<void(TRunReport&)> change;
        TRunVerdictKind kind;
        const char* reason;
    } cases[] = {
        {"by time", [](TRunReport&) {}, rvPass,
         "Ran its overall time of 0:01:00 without a halt, every relay within its band"},
        {"paused and resumed, by time",
         [](TRunReport& r) {
             // A pause by the operator is not a halt: these events change neither the kind nor the
             // reason.
             r.Tally.Events.push_back(TRunEvent{{}, 10, 0, rePaused, "", ""});
             r.Tally.Events.push_back(TRunEvent{{}, 12, 0, reResumed, "", ""});
         },
         rvPass, "Ran its overall time of 0:01:00 without a halt, every relay within its band"},
        {"by the operator",
         [](TRunReport& r) {
             r.Ending = rnByOperator;
             // The reason shows whole seconds, with the fraction dropped: 30.5 reads 0:00:30.
             r.RunSecs = 30.5;
         },
         rvIncomplete, "Ended early by the operator at run time 0:00:30 of 0:01:00"},
        {"by the operator while paused",
         [](TRunReport& r) {
             r.Ending = rnByOperatorWhileHalted;
             r.RunSecs = 30;
         },
         rvIncomplete, "Ended early by the operator at run time 0:00:30 of 0:01:00"},
        {"discarded after an interruption",
         [](TRunReport& r) {
             r.Ending = rnDiscarded;
             r.RunSecs = 42;
         },
         rvIncomplete, "Discarded after an interruption at run time 0:00:42 of 0:01:00"},
        {"at a halt",
         [](TRunReport& r) {
             Halt(r);
             r.Ending = rnAtHalt;
         },
         rvFail,
         "Halted once at run time 0:00:25: PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V"},
        {"at a halt whose event was left out",
         [](TRunReport& r) {
             // With no halt among the events, the ending alone must give FAIL. The reason then has
             // neither count nor time nor cause to tell, and is the bare word.
             r.Ending = rnAtHalt;
             r.Tally.EventsLeftOut = 1000;
         },
         rvFail, "Halted"},
        {"halted, resumed, by time",
         [](TRunReport& r) {
             Halt(r);
             // The reason counts both halts but quotes the time and text of the first only.
             Halt(r);
         },
         rvFail,
         "Halted 2 times, first at run time 0:00:25: PS2, expected 5V, got 4.5V, limits 4.9V to "
         "5.1V"},
        {"halted, resumed, ended early: FAIL wins",
         [](TRunReport& r) {
             Halt(r);
             r.Ending = rnByOperator;
         },
         rvFail,
         "Halted once at run time 0:00:25: PS2, expected 5V, got 4.5V, limits 4.9V to 5.1V"},
        {"a relay below its band", [](TRunReport& r) { r.Tally.Stats[1].Add(4.899); }, rvFail,
         "PS2 read 4.899 V, outside 4.900 V to 5.100 V"},
        {"a relay on both sides of its band",
         [](TRunReport& r) {
             // The two readings become the relay's minimum and maximum; as both lie outside the
             // band, one reason names both.
             r.Tally.Stats[0].Add(4.8);
             r.Tally.Stats[0].Add(5.2);
         },
         rvFail, "PS1 read 4.800 V and 5.200 V, outside 4.900 V to 5.100 V"},
        {"a reading right on the limit", [](TRunReport& r) { r.Tally.Stats[0].Add(5.1); }, rvPass,
         "Ran its overall time of 0:01:00 without a halt, every relay within its band"},
        {"a relay without readings", [](TRunReport& r) { r.Tally.Stats[1] = {}; }, rvPass,
         "Ran its overall time of 0:01:00 without a halt, every relay within its band"},
        {"a board that failed to take a relay word",
         [](TRunReport& r) { r.Tally.MissedSwitches = 2; }, rvFail,
         "2 relay switches of the plan never reached the relay board"},
        {"everything at once, ended early",
         [](TRunReport& r) {
             // The faults are joined by a semicolon, the relay's band before the board, and the
             // early end goes unmentioned because FAIL outranks it. A single missed switch is
             // worded in the singular.
             r.Ending = rnByOperator;
             r.Tally.Stats[1].Add(5.3);
             r.Tally.MissedSwitches = 1;
         },
         rvFail,
         "PS2 read 5.300 V, outside 4.900 V to 5.100 V; 1 relay switch of the plan never reached "
         "the relay board"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so no change carries over into the next.
        TRunReport report = PassingRun();
        c.change(report);
        const TRunVerdict verdict = RunVerdict(report);
        // Comparing the words instead of the enum values makes a failure print readable verdicts.
        EXPECT_STREQ(VerdictWord(verdict.Kind), VerdictWord(c.kind)) << c.what;
        EXPECT_EQ(verdict.Reason, c.reason) << c.what;
    }
}

}  // namespace
}  // namespace quillon
