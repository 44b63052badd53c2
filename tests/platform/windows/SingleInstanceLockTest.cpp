#include "platform/SingleInstanceLock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/ProgramFolder.h"

namespace quillon {
namespace {

// A name of this test run's own, so no running copy of the program can interfere.
const std::string kName = "Quillon RunOnce Mutex test " + std::to_string(GetCurrentProcessId());

// What another thread of this process gets of the lock. A thread that holds the mutex may
// wait on it again and succeed, so a second holder has to be another thread or process.
TLockOutcome OutcomeElsewhere() {
    TLockOutcome outcome = loFailed;
    std::thread([&] { outcome = TSingleInstanceLock(kName).Outcome(); }).join();
    return outcome;
}

bool OwnedElsewhere() {
    return OutcomeElsewhere() == loOwned;
}

// Polls up to two seconds for owned == expected.
bool OwnedElsewhereBecomes(bool expected) {
    for (int i = 0; i < 200; ++i) {
        if (OwnedElsewhere() == expected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstIsGone) {
    auto first = std::make_unique<TSingleInstanceLock>(kName);
    ASSERT_TRUE(first->Owned());
    EXPECT_EQ(OutcomeElsewhere(), loHeldElsewhere);
    first.reset();
    EXPECT_TRUE(OwnedElsewhere());
}

// Another process holds the mutex and is killed without letting go. Alone, the mutex goes
// with it. Kept open by a copy that was refused (its message still showing), it stays,
// abandoned, and an abandoned mutex is owned by the next one to ask.
TEST(SingleInstanceLock, KilledHolderFreesTheLockAtOnce) {
    for (const bool refusedCopyWaits : {false, true}) {
        SCOPED_TRACE(refusedCopyWaits ? "a refused copy waits" : "alone");
        std::string command =
            "\"" + ProgramFolder() + "\\quillon_lock_holder.exe\" \"" + kName + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION holder{};
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &holder))
            << GetLastError();
        EXPECT_TRUE(OwnedElsewhereBecomes(false)) << "the holder never took the lock";
        std::unique_ptr<TSingleInstanceLock> refused;
        if (refusedCopyWaits) {
            refused = std::make_unique<TSingleInstanceLock>(kName);
            EXPECT_FALSE(refused->Owned());
        }
        TerminateProcess(holder.hProcess, 1);
        WaitForSingleObject(holder.hProcess, 10'000);
        CloseHandle(holder.hThread);
        CloseHandle(holder.hProcess);
        EXPECT_TRUE(OwnedElsewhere());
        EXPECT_TRUE(OwnedElsewhere()) << "the lock is given back after the first taker";
    }
}

TEST(SingleInstanceLock, NoFolderIsNeeded) {
    const TSingleInstanceLock lock("C:\\nonexistent\\folder", kName);
    EXPECT_EQ(lock.Outcome(), loOwned);
    EXPECT_EQ(lock.SystemText(), "");
}

}  // namespace
}  // namespace quillon
