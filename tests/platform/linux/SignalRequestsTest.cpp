/*
 * Raises real signals in the test's own process and checks which request object reports them. A
 * caught signal makes its object's descriptor readable, and Take() then hands the request over.
 * Ends and resumes have a pipe each, so neither may see the other's signals. Signal dispositions
 * belong to the whole process, so the objects must give them back when destroyed.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include "platform/EndRequests.h"
#include "platform/ResumeRequests.h"

namespace quillon {
namespace {

bool Readable(int Descriptor) {
    pollfd Watch{Descriptor, POLLIN, 0};
    // A timeout of 0 makes poll answer at once, so an empty pipe gives false instead of a wait.
    return poll(&Watch, 1, 0) == 1;
}

using TSignalHandler = void (*)(int);

TSignalHandler Disposition(int Signal) {
    struct sigaction Now {};
    // With no new action given, sigaction only reports the present one.
    sigaction(Signal, nullptr, &Now);
    return Now.sa_handler;
}

// raise() runs the handler before it returns, so each request waits in its pipe at once.
TEST(SignalRequestsTest, EachSignalReachesTheRequestsThatCatchIt) {
    TEndRequests Ends;
    TResumeRequests Resumes;
    // By default each of these signals ends the process, so a failed setup must stop the test
    // before the first raise.
    ASSERT_GE(Ends.Descriptor(), 0);
    ASSERT_GE(Resumes.Descriptor(), 0);

    raise(SIGUSR1);
    raise(SIGUSR1);
    EXPECT_TRUE(Readable(Resumes.Descriptor()));
    EXPECT_FALSE(Readable(Ends.Descriptor()));
    EXPECT_FALSE(Ends.Take());
    EXPECT_TRUE(Resumes.Take());
    EXPECT_FALSE(Resumes.Take()) << "both requests are taken at once";

    raise(SIGINT);
    raise(SIGTERM);
    raise(SIGHUP);
    EXPECT_FALSE(Readable(Resumes.Descriptor()));
    EXPECT_FALSE(Resumes.Take());
    const struct {
        const char* Reason;
        bool Interrupts;
    } Expected[] = {{"SIGINT (Ctrl-C)", false},
                    {"SIGTERM (a shutdown, a logout or a kill)", true},
                    {"SIGHUP (the terminal closed)", true}};
    // End requests come one per Take, in the order raised, unlike the two resumes above that a
    // single Take uses up.
    for (const auto& Want : Expected) {
        const std::optional<TEndRequest> Request = Ends.Take();
        ASSERT_TRUE(Request) << Want.Reason;
        EXPECT_EQ(Request->Reason, Want.Reason);
        EXPECT_EQ(Request->Interrupts, Want.Interrupts);
    }
    EXPECT_FALSE(Ends.Take());
}

TEST(SignalRequestsTest, SignalsGetTheirDefaultsBackAndCanBeCaughtAgain) {
    {
        TEndRequests Ends;
        TResumeRequests Resumes;
        EXPECT_NE(Disposition(SIGINT), SIG_DFL);
        EXPECT_NE(Disposition(SIGUSR1), SIG_DFL);
    }
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
        EXPECT_EQ(Disposition(Signal), SIG_DFL) << Signal;
    }
    // Caught again, alone: the resume's handler writes into the new pipe.
    TResumeRequests Resumes;
    raise(SIGUSR1);
    EXPECT_TRUE(Resumes.Take());
}

}  // namespace
}  // namespace quillon
