/*
 * Checks the lock against a second holder in this process, a holder in another process that gets
 * killed, and a folder that cannot be made. Each test works in a scratch folder of its own, so the
 * fixed lock name cannot clash between them. Look() asks without taking the lock, while
 * constructing a TSingleInstanceLock tries to take it and its destruction lets go.
 */
#include "platform/SingleInstanceLock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/ProgramFolder.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

const char* const kName = "Quillon RunOnce Mutex";

uint32_t OurId() {
    return static_cast<uint32_t>(GetCurrentProcessId());
}

std::string IdLine(uint32_t id) {
    return std::to_string(id) + "\r\n";
}

// Polls up to ten seconds for the look to find the lock held with the holder's id written.
bool HeldWithIdBy(const std::string& folder, uint32_t id) {
    for (int i = 0; i < 1000; ++i) {
        const TLockLook look = TSingleInstanceLock::Look(folder, kName);
        // Both must come from the same look: a lock already held but without the expected id
        // counts as not ready yet.
        if (look.Held && look.HolderId == id) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A second open of the file refuses, in this process as in another: the lock belongs to the
// open file.
TEST(SingleInstanceLock, SecondHolderIsRefusedAndToldTheFirstsProcessUntilItIsGone) {
    const testkit::TScratchFolder scratch;
    const std::string folder = scratch / "made\\when\\missing";
    // A folder that does not exist is no fault to a look: nobody can hold a lock in it.
    EXPECT_FALSE(TSingleInstanceLock::Look(folder, kName).Held);
    EXPECT_EQ(TSingleInstanceLock::Look(folder, kName).Fault, "");

    auto first = std::make_unique<TSingleInstanceLock>(folder, kName);
    ASSERT_EQ(first->Outcome(), loOwned) << first->SystemText();
    EXPECT_EQ(first->Place(), folder);
    // The file stays readable to others while the lock is held, which is how a refused copy can
    // learn the holder's id.
    EXPECT_EQ(testkit::ReadWholeFile(folder + "\\" + kName), IdLine(OurId()));
    EXPECT_TRUE(HeldWithIdBy(folder, OurId()));
    {
        const TSingleInstanceLock second(folder, kName);
        EXPECT_EQ(second.Outcome(), loHeldElsewhere);
        EXPECT_EQ(second.HolderId(), OurId());
        EXPECT_EQ(second.SystemText(), "");
    }
    // The refused lock was destroyed at the end of the block, and that must not free the first
    // one's.
    EXPECT_TRUE(TSingleInstanceLock::Look(folder, kName).Held);
    first.reset();
    EXPECT_FALSE(TSingleInstanceLock::Look(folder, kName).Held);
    EXPECT_TRUE(TSingleInstanceLock(folder, kName).Owned());
}

// Another process holds the lock and is killed without letting go: it is free at once.
TEST(SingleInstanceLock, KilledHolderFreesTheLockAtOnce) {
    const testkit::TScratchFolder scratch;
    const std::string folder = scratch.Path();
    // The quotes keep the lock's name, which has spaces, a single argument.
    std::string command = "\"" + ProgramFolder() + "\\quillon_lock_holder.exe\" settings \"" +
                          folder + "\" \"" + kName + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION holder{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &holder))
        << GetLastError();
    // Expected, not asserted: a failure here must still reach the lines that end the holder and
    // close its handles.
    EXPECT_TRUE(HeldWithIdBy(folder, holder.dwProcessId)) << "the holder never took the lock";
    EXPECT_EQ(TSingleInstanceLock(folder, kName).HolderId(), holder.dwProcessId);
    TerminateProcess(holder.hProcess, 1);
    // TerminateProcess returns before the process is gone, so the look has to wait for its end.
    WaitForSingleObject(holder.hProcess, 10'000);
    CloseHandle(holder.hThread);
    CloseHandle(holder.hProcess);
    EXPECT_FALSE(TSingleInstanceLock::Look(folder, kName).Held);
    const TSingleInstanceLock next(folder, kName);
    EXPECT_TRUE(next.Owned());
    // A longer old id must leave nothing behind: 678 written over 12345 has to give 678 and a line
    // end, not 67845.
    EXPECT_EQ(testkit::ReadWholeFile(folder + "\\" + kName), IdLine(OurId()))
        << "the next holder's id replaces the dead one's whole";
}

TEST(SingleInstanceLock, FolderThatCannotHoldTheLockIsAFailureNotAnotherCopy) {
    const testkit::TScratchFolder scratch;
    testkit::WriteWholeFile(scratch / "file", "");
    // The parent is a regular file, so the folder can't be made.
    const std::string folder = scratch / "file\\inside";
    const TSingleInstanceLock lock(folder, kName);
    EXPECT_EQ(lock.Outcome(), loFailed);
    EXPECT_EQ(lock.Place(), folder);
    EXPECT_NE(lock.SystemText(), "");
    // System messages on Windows usually end in a line break, which must be cut off here.
    EXPECT_EQ(lock.SystemText().find('\n'), std::string::npos);
}

}  // namespace
}  // namespace quillon
