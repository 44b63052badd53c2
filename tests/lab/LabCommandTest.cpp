/*
 * Holds ReadLabCommand to its parsing rules and LabCommandRefusal to its table of states. The
 * first test feeds JSON payloads to the reader and compares the outcome, the Id handed back and a
 * fragment of the fault text. The second asks, for both command kinds in each listed state, for
 * the text of the refusal; an empty text lets the command through.
 */
#include "lab/LabCommand.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(LabCommandTest, ReadsPauseAndEndAndRefusesAnythingElse) {
    const struct {
        const char* Payload;
        std::optional<TLabCommandKind> Kind;
        const char* Id;
        // An empty fragment is found in any text, so the accepted rows put no demand on Fault.
        const char* FaultHas;
    } Cases[] = {
        {R"({"Command": "end", "Id": "42", "By": "ann@lab"})", lcEnd, "42", ""},
        {R"({"Command": "pause", "Id": "a-1", "By": "Night shift"})", lcPause, "a-1", ""},
        {R"({"Command": "start", "Id": "7", "By": "ann"})", std::nullopt, "7", "pause or end"},
        {R"({"Command": "resume", "Id": "7", "By": "ann"})", std::nullopt, "7", "pause or end"},
        {R"({"Command": "end", "By": "ann"})", std::nullopt, "", "Id must be"},
        {R"({"Command": "end", "Id": "7"})", std::nullopt, "7", "By must be"},
        {R"({"Command": "end", "Id": "7", "By": "ann\",\"x"})", std::nullopt, "7", "By must be"},
        {R"({"Command": "end", "Id": "7", "By": "ann\r\nHalted"})", std::nullopt, "7",
         "By must be"},
        {R"({"Command": "end", "Id": 7, "By": "ann"})", std::nullopt, "", "Id must be"},
        {R"(["end"])", std::nullopt, "", "not a JSON object"},
        {"end", std::nullopt, "", "not a JSON object"},
    };
    for (const auto& Case : Cases) {
        std::string Id, Name, Fault;
        const std::optional<TLabCommand> Command = ReadLabCommand(Case.Payload, Id, Name, Fault);
        EXPECT_EQ(Command.has_value(), Case.Kind.has_value()) << Case.Payload << " " << Fault;
        if (Command) {
            EXPECT_EQ(Command->Kind, *Case.Kind);
        }
        // The Id comes back even with a refused command, such as "7" beside the unknown "resume";
        // it stays empty when it is missing or is a JSON number.
        EXPECT_EQ(Id, Case.Id) << Case.Payload;
        EXPECT_NE(Fault.find(Case.FaultHas), std::string::npos) << Case.Payload << ": " << Fault;
    }
    std::string Id, Name, Fault;
    EXPECT_FALSE(ReadLabCommand(
        R"({"Command": "end", "Id": ")" + std::string(65, 'x') + R"(", "By": "ann"})", Id, Name,
        Fault));
}

// A halted or paused run refuses another pause but can still be ended, and a starting run can be
// ended before it begins.
TEST(LabCommandTest, OnlyARunThatCanBeMadeSaferIs) {
    const struct {
        TLabState State;
        const char* Pause;
        const char* End;
    } Cases[] = {
        {lsIdle, "no run to pause", "no run to end"},
        {lsStarting, "the run has not begun", ""},
        {lsRunning, "", ""},
        {lsPaused, "the run is halted already", ""},
        {lsHalted, "the run is halted already", ""},
        {lsEnding, "the run is ending", "the run is ending"},
        {lsInterrupted, "no run: an interrupted run waits to be resumed or discarded at the bench",
         "no run: an interrupted run waits to be resumed or discarded at the bench"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(LabCommandRefusal(lcPause, Case.State), Case.Pause) << LabStateName(Case.State);
        EXPECT_EQ(LabCommandRefusal(lcEnd, Case.State), Case.End) << LabStateName(Case.State);
    }
}

}  // namespace
}  // namespace quillon
