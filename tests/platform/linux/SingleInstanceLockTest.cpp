#include "platform/SingleInstanceLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace quillon {
namespace {

const char* const kName = "Quillon RunOnce Mutex";

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstIsGone) {
    const std::string folder = testing::TempDir();
    auto first = std::make_unique<TSingleInstanceLock>(folder, kName);
    ASSERT_TRUE(first->Owned());
    EXPECT_FALSE(TSingleInstanceLock(folder, kName).Owned());
    first.reset();
    EXPECT_TRUE(TSingleInstanceLock(folder, kName).Owned());
}

TEST(SingleInstanceLock, KilledHolderFreesTheLockAtOnce) {
    const std::string folder = testing::TempDir();
    const std::string path = folder + "/" + kName;
    // Another process takes the same kernel lock, then dies without cleaning up.
    const char* argv[] = {"flock", "--exclusive", path.c_str(), "sleep", "30", nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t holder = 0;
    ASSERT_EQ(
        posix_spawnp(&holder, "flock", nullptr, &attributes, const_cast<char**>(argv), environ), 0);
    posix_spawnattr_destroy(&attributes);
    bool refused = false;
    for (int i = 0; i < 200 && !refused; ++i) {
        refused = !TSingleInstanceLock(folder, kName).Owned();
        if (!refused) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(refused) << "the holder never took the lock";
    kill(-holder, SIGKILL);  // flock and the command it runs both hold the lock
    waitpid(holder, nullptr, 0);
    // The command flock ran is reaped by init, a moment after flock itself.
    bool owned = false;
    for (int i = 0; i < 200 && !owned; ++i) {
        owned = TSingleInstanceLock(folder, kName).Owned();
        if (!owned) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(owned);
}

TEST(SingleInstanceLock, DefaultFolderIsTheUsersOwn) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime != nullptr ? runtime : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(TSingleInstanceLock::DefaultFolder(), "/run/user/4242");
    unsetenv("XDG_RUNTIME_DIR");
    const std::string fallback = TSingleInstanceLock::DefaultFolder();
    EXPECT_EQ(std::filesystem::path(fallback).filename(), "quillon-" + std::to_string(getuid()));
    struct stat info {};
    ASSERT_EQ(stat(fallback.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, getuid());
    EXPECT_TRUE(TSingleInstanceLock(fallback, kName).Owned());
    if (runtime != nullptr) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    }
}

TEST(SingleInstanceLock, UnusableFolderMeansNotOwned) {
    EXPECT_FALSE(TSingleInstanceLock("/nonexistent/folder", kName).Owned());
}

}  // namespace
}  // namespace quillon
