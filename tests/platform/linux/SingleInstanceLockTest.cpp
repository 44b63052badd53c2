/*
 * Tests the single-instance lock as a file, named after the lock, that is held in a folder. A lock
 * ends up owned, held elsewhere, or failed with the system's words, and the tests bring about each
 * of these. They also follow the choice of the default folder, which is XDG_RUNTIME_DIR or, when
 * that is not set, a folder per user below TMPDIR. The environment belongs to the whole process,
 * so no other thread may read it while these tests change it.
 */
#include "platform/SingleInstanceLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/common/FileModesBind.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

const char* const kName = "Quillon RunOnce Mutex";

// Sets an environment variable, or takes it away, for the life of the object.
class TEnvironmentVariable {
  public:
    // The old value is copied before Set runs, because setenv may spoil the text getenv points at.
    // The name is kept as a bare pointer and must outlive the object; the tests pass string
    // literals.
    TEnvironmentVariable(const char* name, const std::optional<std::string>& value) : Name_(name) {
        const char* old = std::getenv(name);
        if (old != nullptr) {
            Saved_ = old;
        }
        Set(value);
    }
    // Runs also when a failed ASSERT leaves the test early, so a changed variable does not reach
    // the next test.
    ~TEnvironmentVariable() { Set(Saved_); }
    // A copy would restore the variable a second time, at a moment of its own.
    TEnvironmentVariable(const TEnvironmentVariable&) = delete;
    TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

  private:
    void Set(const std::optional<std::string>& value) const {
        if (value) {
            setenv(Name_, value->c_str(), 1);
        } else {
            unsetenv(Name_);
        }
    }

    const char* Name_;
    // Stays without a value when the variable was not set, so that the destructor removes it
    // again.
    std::optional<std::string> Saved_;
};

// The folder expected below the temporary folder, for example quillon-1000 for user 1000.
std::string UserFolderName() {
    return "quillon-" + std::to_string(getuid());
}

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstIsGone) {
    const testkit::TScratchFolder scratch;
    const std::string folder = scratch.Path();
    // Held by pointer so that reset can end the first holder while the test goes on.
    auto first = std::make_unique<TSingleInstanceLock>(folder, kName);
    ASSERT_EQ(first->Outcome(), loOwned);
    // Refused although both locks live in one process, so the lock has to go by the open file, as
    // flock does, and not by the process.
    const TSingleInstanceLock second(folder, kName);
    EXPECT_EQ(second.Outcome(), loHeldElsewhere);
    EXPECT_EQ(second.SystemText(), "");
    first.reset();
    EXPECT_TRUE(TSingleInstanceLock(folder, kName).Owned());
}

TEST(SingleInstanceLock, KilledHolderFreesTheLockAtOnce) {
    const testkit::TScratchFolder scratch;
    const std::string folder = scratch.Path();
    const std::string path = folder + "/" + kName;
    // Another process takes the same kernel lock, then dies without cleaning up.
    const char* argv[] = {"flock", "--exclusive", path.c_str(), "sleep", "30", nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child gets a process group of its own, and the group number 0 makes it the leader, so
    // that one kill can reach both flock and the sleep it starts.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t holder = 0;
    // posix_spawnp returns the error number itself, with 0 for success, and looks for flock along
    // PATH.
    ASSERT_EQ(
        posix_spawnp(&holder, "flock", nullptr, &attributes, const_cast<char**>(argv), environ), 0);
    posix_spawnattr_destroy(&attributes);
    bool refused = false;
    // The child needs time to start, so the lock is tried up to 1000 times, 10 ms apart, or about
    // ten seconds. A try that wins the lock gives it back at the end of its statement, and flock
    // waits for it meanwhile.
    for (int i = 0; i < 1000 && !refused; ++i) {
        refused = TSingleInstanceLock(folder, kName).Outcome() == loHeldElsewhere;
        if (!refused) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(refused) << "the holder never took the lock";
    // A negative number addresses a process group, here the one that has the child's own id. A
    // sleep left alive could keep the lock for up to 30 seconds.
    kill(-holder, SIGKILL);  // flock and the command it runs both hold the lock
    // Reaps flock only; the sleep is not a child of this process and cannot be waited for.
    waitpid(holder, nullptr, 0);
    // The command flock ran is reaped by init, a moment after flock itself.
    bool owned = false;
    for (int i = 0; i < 1000 && !owned; ++i) {
        owned = TSingleInstanceLock(folder, kName).Owned();
        if (!owned) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(owned);
}

TEST(SingleInstanceLock, DefaultPlaceIsTheRuntimeFolderOrAPrivateOneInTheTemporaryFolder) {
    const testkit::TScratchFolder runtime;
    const testkit::TScratchFolder temporary;
    // Set for both halves of the test, so that a fallback in the first would also land in a
    // scratch folder.
    const TEnvironmentVariable tmp("TMPDIR", temporary.Path());
    {
        const TEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.Path());
        const TSingleInstanceLock lock(kName);
        EXPECT_EQ(lock.Outcome(), loOwned);
        EXPECT_EQ(lock.Place(), runtime.Path());
        EXPECT_TRUE(std::filesystem::exists(runtime / kName));
    }
    // The first lock and its variable ended with the block; without a runtime folder the lock has
    // to fall back on TMPDIR.
    const TEnvironmentVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
    const TSingleInstanceLock lock(kName);
    EXPECT_EQ(lock.Outcome(), loOwned);
    EXPECT_EQ(lock.Place(), temporary / UserFolderName());
    // lstat does not follow links, so a link in the folder's place would fail the check for a
    // folder.
    struct stat info {};
    ASSERT_EQ(lstat(lock.Place().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, geteuid());
    // The mask keeps the set-id and sticky bits as well, so the mode must be exactly 0700, with
    // nothing for the group or others.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(TSingleInstanceLock(kName).Outcome(), loHeldElsewhere);
}

// Only a lock that another copy holds means "already running": a folder that cannot hold the
// lock file is a failure that says where and why.
TEST(SingleInstanceLock, FolderThatCannotHoldTheLockIsAFailureNotAnotherCopy) {
    const testkit::TScratchFolder scratch;
    testkit::WriteWholeFile(scratch / "file", "");
    std::filesystem::create_directory(scratch / "read-only");
    // Reading and searching stay allowed, but no file can be created inside.
    chmod((scratch / "read-only").c_str(), 0555);
    const std::pair<std::string, const char*> cases[] = {
        {scratch / "missing", "No such file or directory"},
        {scratch / "file", "Not a directory"},
        {scratch / "read-only", "Permission denied"},
    };
    for (const auto& [folder, reason] : cases) {
        const TFileModesBind modes;
        const TSingleInstanceLock lock(folder, kName);
        EXPECT_EQ(lock.Outcome(), loFailed) << folder;
        EXPECT_EQ(lock.Place(), folder);
        EXPECT_EQ(lock.SystemText(), reason) << folder;
    }
    chmod((scratch / "read-only").c_str(), 0700);

    // A runtime folder that is named but missing is a failure too; the lock does not turn to the
    // temporary folder instead.
    const TEnvironmentVariable xdg("XDG_RUNTIME_DIR", scratch / "missing");
    const TSingleInstanceLock lock(kName);
    EXPECT_EQ(lock.Outcome(), loFailed);
    EXPECT_EQ(lock.Place(), scratch / "missing");
    EXPECT_EQ(lock.SystemText(), "No such file or directory");
}

// Without a runtime folder the folder in the shared temporary folder is used only when it is
// ours and nobody else may write into it, however it came to be there.
TEST(SingleInstanceLock, FallbackFolderThatIsNotOursIsRefused) {
    const TEnvironmentVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
    struct Case {
        const char* what;
        // Puts the folder into its bad state before the lock looks at it. The lambdas capture
        // nothing, which lets them convert to this plain pointer.
        void (*make)(const std::string& folder, const std::string& elsewhere);
        const char* reason;  // or null where the system's words vary
    };
    std::vector<Case> cases = {
        {"open to all",
         [](const std::string& folder, const std::string&) {
             mkdir(folder.c_str(), 0700);
             // The mode given to mkdir is cut down by the umask, so chmod is needed to get exactly
             // these bits.
             chmod(folder.c_str(), 0777);
         },
         "others may write into the folder"},
        {"open to the group",
         [](const std::string& folder, const std::string&) {
             mkdir(folder.c_str(), 0700);
             chmod(folder.c_str(), 0770);
         },
         "others may write into the folder"},
        {"a link to a folder elsewhere",
         [](const std::string& folder, const std::string& elsewhere) {
             // The lock must fail at the link itself and, as the end of the loop checks, leave no
             // file in the folder it leads to.
             symlink(elsewhere.c_str(), folder.c_str());
         },
         nullptr},
        {"a file",
         [](const std::string& folder, const std::string&) { testkit::WriteWholeFile(folder, ""); },
         "Not a directory"},
    };
    // Giving a folder to another user takes root's rights, so this case joins the list only when
    // the tests run as root.
    if (geteuid() == 0) {
        cases.push_back({"another user's",
                         [](const std::string& folder, const std::string&) {
                             mkdir(folder.c_str(), 0700);
                             chown(folder.c_str(), 65534, 65534);
                         },
                         "the folder belongs to another user"});
    }
    for (const Case& c : cases) {
        const testkit::TScratchFolder temporary;
        const testkit::TScratchFolder elsewhere;
        const TEnvironmentVariable tmp("TMPDIR", temporary.Path());
        // The very path the lock will choose for itself, so it has to be spoilt before the lock is
        // made.
        const std::string folder = temporary / UserFolderName();
        c.make(folder, elsewhere.Path());
        const TSingleInstanceLock lock(kName);
        EXPECT_EQ(lock.Outcome(), loFailed) << c.what;
        EXPECT_EQ(lock.Place(), folder) << c.what;
        if (c.reason != nullptr) {
            EXPECT_EQ(lock.SystemText(), c.reason) << c.what;
        } else {
            EXPECT_NE(lock.SystemText(), "") << c.what;
        }
        EXPECT_FALSE(std::filesystem::exists(elsewhere / kName)) << c.what;
        // With an error code to fill, exists does not throw, so a path that cannot be examined
        // does not end the loop.
        std::error_code ignored;
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + kName, ignored)) << c.what;
    }
}

}  // namespace
}  // namespace quillon
