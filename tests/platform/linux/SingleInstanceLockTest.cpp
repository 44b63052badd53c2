#include "platform/SingleInstanceLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "tests/common/FileModesBind.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

const char* const kName = "Quillon RunOnce Mutex";

uint32_t OurId() {
    return static_cast<uint32_t>(getpid());
}

// Polls up to ten seconds for Look to find the lock held (or free).
bool LookBecomes(const std::string& folder, bool held) {
    for (int i = 0; i < 1000; ++i) {
        if (TSingleInstanceLock::Look(folder, kName).Held == held) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A second open of the same file refuses, in this process as in another: the lock belongs to
// the open file, not to the process.
TEST(SingleInstanceLock, SecondHolderIsRefusedAndToldTheFirstsProcessUntilItIsGone) {
    const testkit::TScratchFolder scratch;
    const std::string folder = scratch / "made/when/missing";
    EXPECT_EQ(TSingleInstanceLock::Look(folder, kName).Held, false);
    EXPECT_EQ(TSingleInstanceLock::Look(folder, kName).Fault, "");
    EXPECT_FALSE(std::filesystem::exists(folder)) << "a look makes nothing";

    auto first = std::make_unique<TSingleInstanceLock>(folder, kName);
    ASSERT_EQ(first->Outcome(), loOwned) << first->SystemText();
    EXPECT_EQ(first->Place(), folder);
    EXPECT_EQ(testkit::ReadWholeFile(folder + "/" + kName), std::to_string(getpid()) + "\n");
    const TLockLook look = TSingleInstanceLock::Look(folder, kName);
    EXPECT_TRUE(look.Held);
    EXPECT_EQ(look.HolderId, OurId());
    EXPECT_EQ(look.Fault, "");
    {
        const TSingleInstanceLock second(folder, kName);
        EXPECT_EQ(second.Outcome(), loHeldElsewhere);
        EXPECT_EQ(second.HolderId(), OurId());
        EXPECT_EQ(second.SystemText(), "");
    }
    EXPECT_TRUE(TSingleInstanceLock::Look(folder, kName).Held)
        << "the refused copy's close did not free the holder's lock";
    first.reset();
    EXPECT_FALSE(TSingleInstanceLock::Look(folder, kName).Held);
    EXPECT_TRUE(TSingleInstanceLock(folder, kName).Owned());
}

// Another process holds the lock and is killed without letting go: the lock is free at once,
// while its file still names the dead holder.
TEST(SingleInstanceLock, KilledHolderFreesTheLockAtOnce) {
    const testkit::TScratchFolder scratch;
    const std::string folder = scratch.Path();
    const char* argv[] = {QUILLON_LOCK_HOLDER, "settings", folder.c_str(), kName, nullptr};
    pid_t holder = 0;
    ASSERT_EQ(posix_spawn(&holder, QUILLON_LOCK_HOLDER, nullptr, nullptr, const_cast<char**>(argv),
                          environ),
              0);
    ASSERT_TRUE(LookBecomes(folder, true)) << "the holder never took the lock";
    // Its id is written once it holds the lock: wait for it as for the lock.
    for (int i = 0; i < 1000 && TSingleInstanceLock::Look(folder, kName).HolderId == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(TSingleInstanceLock::Look(folder, kName).HolderId, static_cast<uint32_t>(holder));
    const TSingleInstanceLock refused(folder, kName);
    EXPECT_EQ(refused.Outcome(), loHeldElsewhere);
    EXPECT_EQ(refused.HolderId(), static_cast<uint32_t>(holder));

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_FALSE(TSingleInstanceLock::Look(folder, kName).Held);
    EXPECT_EQ(testkit::ReadWholeFile(folder + "/" + kName), std::to_string(holder) + "\n");
    const TSingleInstanceLock next(folder, kName);
    EXPECT_TRUE(next.Owned());
    EXPECT_EQ(testkit::ReadWholeFile(folder + "/" + kName), std::to_string(getpid()) + "\n")
        << "the next holder's id replaces the dead one's whole";
}

// Only a lock that another copy holds means "already running": a folder that cannot hold the
// lock file is a failure that says where and why, and so is a look into it.
TEST(SingleInstanceLock, FolderThatCannotHoldTheLockIsAFailureNotAnotherCopy) {
    const testkit::TScratchFolder scratch;
    testkit::WriteWholeFile(scratch / "file", "");
    std::filesystem::create_directory(scratch / "read-only");
    chmod((scratch / "read-only").c_str(), 0555);
    std::filesystem::create_directory(scratch / "linked");
    std::filesystem::create_symlink(scratch / "target", scratch / ("linked/" + std::string(kName)));
    const std::pair<std::string, const char*> cases[] = {
        {scratch / "file/inside", "Not a directory"},
        {scratch / "read-only", "Permission denied"},
        {scratch / "linked", "Too many levels of symbolic links"},
    };
    for (const auto& [folder, reason] : cases) {
        const TFileModesBind modes;
        const TSingleInstanceLock lock(folder, kName);
        EXPECT_EQ(lock.Outcome(), loFailed) << folder;
        EXPECT_EQ(lock.Place(), folder);
        EXPECT_EQ(lock.SystemText(), reason) << folder;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "target")) << "the link was followed";
    const TLockLook look = TSingleInstanceLock::Look(scratch / "linked", kName);
    EXPECT_FALSE(look.Held);
    EXPECT_EQ(look.Fault, "Too many levels of symbolic links");
    chmod((scratch / "read-only").c_str(), 0700);
}

}  // namespace
}  // namespace quillon
