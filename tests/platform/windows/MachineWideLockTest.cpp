#include "platform/MachineWideLock.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/ProgramFolder.h"

namespace quillon {
namespace {

// A name of this test run's own, so no running copy of the program can interfere.
const std::string kName = "quillon6-bench test " + std::to_string(GetCurrentProcessId());

// What another thread of this process gets of the lock. A thread that holds the mutex may
// wait on it again and succeed, so a second holder has to be another thread or process.
TLockOutcome OutcomeElsewhere(const std::string& name = kName) {
    TLockOutcome outcome = loFailed;
    std::thread([&] { outcome = TMachineWideLock(name).Outcome(); }).join();
    return outcome;
}

bool OwnedElsewhere() {
    return OutcomeElsewhere() == loOwned;
}

// Polls up to ten seconds for owned == expected.
bool OwnedElsewhereBecomes(bool expected) {
    for (int i = 0; i < 1000; ++i) {
        if (OwnedElsewhere() == expected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(MachineWideLock, IsAMutexInTheGlobalNameSpaceThatASecondHolderIsRefused) {
    auto first = std::make_unique<TMachineWideLock>(kName);
    ASSERT_TRUE(first->Owned()) << first->SystemText();
    EXPECT_EQ(first->Place(), "Global\\" + kName);
    const HANDLE global = OpenMutexA(SYNCHRONIZE, FALSE, ("Global\\" + kName).c_str());
    EXPECT_NE(global, nullptr) << "not in the global name space";
    if (global != nullptr) {
        CloseHandle(global);
    }
    EXPECT_EQ(OutcomeElsewhere(), loHeldElsewhere);
    first.reset();
    EXPECT_TRUE(OwnedElsewhere());
}

// Another process holds the mutex and is killed without letting go. Alone, the mutex goes
// with it. Kept open by a copy that was refused (its message still showing), it stays,
// abandoned, and an abandoned mutex is owned by the next one to ask.
TEST(MachineWideLock, KilledHolderFreesTheLockAtOnce) {
    for (const bool refusedCopyWaits : {false, true}) {
        SCOPED_TRACE(refusedCopyWaits ? "a refused copy waits" : "alone");
        std::string command =
            "\"" + ProgramFolder() + "\\quillon_lock_holder.exe\" machine \"" + kName + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION holder{};
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &holder))
            << GetLastError();
        EXPECT_TRUE(OwnedElsewhereBecomes(false)) << "the holder never took the lock";
        std::unique_ptr<TMachineWideLock> refused;
        if (refusedCopyWaits) {
            refused = std::make_unique<TMachineWideLock>(kName);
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

// A copy run by another user or a service made the mutex with rights that keep ours out: it
// holds the boards, and ours is refused as by any other holder, not failed.
TEST(MachineWideLock, MutexWhoseRightsKeepUsOutIsHeldElsewhere) {
    const std::string name = kName + " closed";
    PSECURITY_DESCRIPTOR closed = nullptr;
    // A protected, empty access list: nobody but the maker's own handle gets in.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P", SDDL_REVISION_1,
                                                                     &closed, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, closed, FALSE};
    const HANDLE other = CreateMutexA(&attributes, TRUE, ("Global\\" + name).c_str());
    LocalFree(closed);
    ASSERT_NE(other, nullptr) << GetLastError();
    const TMachineWideLock lock(name);
    EXPECT_EQ(lock.Outcome(), loHeldElsewhere);
    EXPECT_EQ(lock.SystemText(), "");
    ReleaseMutex(other);
    CloseHandle(other);
}

}  // namespace
}  // namespace quillon
