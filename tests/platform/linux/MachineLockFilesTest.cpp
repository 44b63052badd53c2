#include "platform/linux/MachineLockFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/common/FileModesBind.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

const char* const kName = "quillon6-bench.lock";
constexpr uid_t kOtherUser = 65534;

// The files' locks for the life of the object.
class THeld {
  public:
    explicit THeld(TMachineLockFiles files) : Files_(std::move(files)) {}
    ~THeld() {
        for (const int fd : Files_.Fds) {
            close(fd);
        }
    }
    THeld(const THeld&) = delete;
    THeld& operator=(const THeld&) = delete;
    const TMachineLockFiles* operator->() const { return &Files_; }

  private:
    TMachineLockFiles Files_;
};

// The lock folders of a machine: each made with its mode (sticky and open to all, as /run/lock
// and /var/tmp are, or a system folder only its owner writes into).
struct TFolders {
    testkit::TScratchFolder Scratch;
    std::vector<std::string> Paths;

    explicit TFolders(std::initializer_list<std::pair<const char*, mode_t>> folders) {
        for (const auto& [name, mode] : folders) {
            Paths.push_back(Scratch / name);
            if (mode != 0) {
                mkdir(Paths.back().c_str(), 0700);
                chmod(Paths.back().c_str(), mode);
            }
        }
    }
    std::string File(size_t i) const { return Paths[i] + "/" + kName; }
};

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(MachineLockFiles, FirstFolderOpenToAllHoldsAFileEveryUserMayLockWhateverTheUmask) {
    const TFolders folders{{"run-lock", 01777}, {"var-tmp", 01777}};
    const mode_t umaskWas = umask(077);
    auto first = std::make_optional<THeld>(LockMachineFiles(folders.Paths, kName));
    umask(umaskWas);
    ASSERT_EQ((*first)->Outcome, loOwned) << (*first)->SystemText;
    EXPECT_EQ((*first)->Place, folders.File(0));
    EXPECT_EQ((*first)->Fds.size(), 1u);
    EXPECT_EQ(ModeOf(folders.File(0)), 0666u);
    EXPECT_FALSE(std::filesystem::exists(folders.File(1))) << "a folder after the open one used";

    const THeld second(LockMachineFiles(folders.Paths, kName));
    EXPECT_EQ(second->Outcome, loHeldElsewhere);
    EXPECT_EQ(second->Place, folders.File(0));
    EXPECT_TRUE(second->Fds.empty());
    first.reset();
    EXPECT_EQ(THeld(LockMachineFiles(folders.Paths, kName))->Outcome, loOwned);
}

TEST(MachineLockFiles, MissingFoldersArePassedOverAndNoneIsAFailureNamingEach) {
    const TFolders folders{{"missing", 0}, {"var-tmp", 01777}};
    const THeld lock(LockMachineFiles(folders.Paths, kName));
    EXPECT_EQ(lock->Outcome, loOwned);
    EXPECT_EQ(lock->Place, folders.File(1));

    const TFolders none{{"missing", 0}, {"also-missing", 0}};
    const THeld failed(LockMachineFiles(none.Paths, kName));
    EXPECT_EQ(failed->Outcome, loFailed);
    EXPECT_EQ(failed->Place, none.Paths[0] + ", " + none.Paths[1]);
    EXPECT_EQ(failed->SystemText, none.Paths[0] + ": No such file or directory; " + none.Paths[1] +
                                      ": No such file or directory");
}

// A service run by root makes its file in /run/lock where that folder is root's alone; a user's
// desktop copy cannot, and locks the file in the next folder, open to all. Whichever starts
// first, the second is refused: root's copy locks both.
TEST(MachineLockFiles, CopiesWithOtherRightsShareAFileWhateverTheOrder) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to be root and another user by turns";
    }
    auto user = [](const TFolders& folders) {
        const TFileModesBind modes;
        return LockMachineFiles(folders.Paths, kName);
    };
    for (const bool rootFirst : {false, true}) {
        SCOPED_TRACE(rootFirst ? "root first" : "the user first");
        const TFolders folders{{"run-lock", 0755}, {"var-tmp", 01777}};
        chown(folders.Paths[0].c_str(), kOtherUser, kOtherUser);  // not ours: only root writes
        const THeld first(rootFirst ? LockMachineFiles(folders.Paths, kName) : user(folders));
        ASSERT_EQ(first->Outcome, loOwned) << first->SystemText;
        EXPECT_EQ(first->Fds.size(), rootFirst ? 2u : 1u);
        const THeld second(rootFirst ? user(folders) : LockMachineFiles(folders.Paths, kName));
        EXPECT_EQ(second->Outcome, loHeldElsewhere);
        EXPECT_EQ(second->Place, folders.File(rootFirst ? 0 : 1));
    }
}

// Another user's file in a folder with the sticky bit is opened as it is, never made again; one
// closed to us is a failure, not a reason to lock a file of our own elsewhere.
TEST(MachineLockFiles, AnotherUsersFileIsOpenedNotReplaced) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make another user's file";
    }
    for (const mode_t mode : {0644, 0600}) {
        SCOPED_TRACE(mode);
        const TFolders folders{{"run-lock", 01777}, {"var-tmp", 01777}};
        testkit::WriteWholeFile(folders.File(0), "");
        chown(folders.File(0).c_str(), kOtherUser, kOtherUser);
        chmod(folders.File(0).c_str(), mode);
        struct stat before {};
        lstat(folders.File(0).c_str(), &before);
        const TFileModesBind modes;
        const THeld lock(LockMachineFiles(folders.Paths, kName));
        struct stat after {};
        lstat(folders.File(0).c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, kOtherUser);
        EXPECT_EQ(ModeOf(folders.File(0)), mode);
        EXPECT_EQ(lock->Place, folders.File(0));
        if (mode == 0644) {
            EXPECT_EQ(lock->Outcome, loOwned) << lock->SystemText;
        } else {
            EXPECT_EQ(lock->Outcome, loFailed);
            EXPECT_EQ(lock->SystemText, "Permission denied");
            EXPECT_FALSE(std::filesystem::exists(folders.File(1)));
        }
    }
}

// What stands in the file's place and is no plain file fails the lock, without following it,
// waiting on it or going on to the next folder.
TEST(MachineLockFiles, LinkOrFifoInTheFilesPlaceFailsTheLock) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path, const std::string& elsewhere);
        const char* reason;
    };
    const Case cases[] = {
        {"a link",
         [](const std::string& path, const std::string& elsewhere) {
             symlink(elsewhere.c_str(), path.c_str());
         },
         "it is a link, which is not followed"},
        {"a FIFO", [](const std::string& path, const std::string&) { mkfifo(path.c_str(), 0666); },
         "it is not a plain file"},
    };
    for (const Case& c : cases) {
        const TFolders folders{{"run-lock", 01777}, {"var-tmp", 01777}};
        const std::string elsewhere = folders.Scratch / "elsewhere";
        c.make(folders.File(0), elsewhere);
        const THeld lock(LockMachineFiles(folders.Paths, kName));
        EXPECT_EQ(lock->Outcome, loFailed) << c.what;
        EXPECT_EQ(lock->Place, folders.File(0)) << c.what;
        EXPECT_EQ(lock->SystemText, c.reason) << c.what;
        EXPECT_FALSE(std::filesystem::exists(elsewhere)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folders.File(1))) << c.what;
    }
}

TEST(MachineLockFiles, KilledHolderFreesTheLockAtOnce) {
    const TFolders folders{{"run-lock", 01777}};
    const std::string path = folders.File(0);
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
    for (int i = 0; i < 1000 && !refused; ++i) {
        refused = THeld(LockMachineFiles(folders.Paths, kName))->Outcome == loHeldElsewhere;
        if (!refused) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(refused) << "the holder never took the lock";
    kill(-holder, SIGKILL);  // flock and the command it runs both hold the lock
    waitpid(holder, nullptr, 0);
    // The command flock ran is reaped by init, a moment after flock itself.
    bool owned = false;
    for (int i = 0; i < 1000 && !owned; ++i) {
        owned = THeld(LockMachineFiles(folders.Paths, kName))->Outcome == loOwned;
        if (!owned) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(owned);
}

}  // namespace
}  // namespace quillon
