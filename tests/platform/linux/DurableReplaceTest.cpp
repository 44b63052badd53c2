// Files replaced whole survive a power cut: the new contents reach the disk before the rename
// puts them in place, and the rename reaches it after. Seen from the calls the program makes:
// this test program stands in for fdatasync, fsync and rename, noting each call before the
// system's own runs.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DataFiles.h"
#include "platform/linux/JsonRegistryStore.h"
#include "tests/common/ScratchFiles.h"

namespace {

// The calls noted while a TNotedCalls lives: "fdatasync <path>", "rename <from> <to>",
// "fsync <path>".
std::vector<std::string>* Noted = nullptr;

std::string PathOfFd(int Fd) {
    std::error_code Error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(Fd), Error).string();
}

template <typename TCall>
TCall Real(const char* Name) {
    return reinterpret_cast<TCall>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

extern "C" int fdatasync(int Fd) {
    if (Noted != nullptr) {
        Noted->push_back("fdatasync " + PathOfFd(Fd));
    }
    return Real<int (*)(int)>("fdatasync")(Fd);
}

extern "C" int fsync(int Fd) {
    if (Noted != nullptr) {
        Noted->push_back("fsync " + PathOfFd(Fd));
    }
    return Real<int (*)(int)>("fsync")(Fd);
}

extern "C" int rename(const char* From, const char* To) noexcept {
    if (Noted != nullptr) {
        Noted->push_back(std::string("rename ") + From + " " + To);
    }
    return Real<int (*)(const char*, const char*)>("rename")(From, To);
}

namespace quillon {
namespace {

class TNotedCalls {
  public:
    TNotedCalls() { Noted = &Calls; }
    ~TNotedCalls() { Noted = nullptr; }
    std::vector<std::string> Calls;
};

TEST(DurableReplace, TheJournalsContentsReachTheDiskBeforeTheRenameAndTheRenameAfter) {
    const testkit::TScratchFolder Folder;
    const std::string Path = Folder / "run-journal.json";
    TNotedCalls Calls;
    ASSERT_EQ(ReplaceFileContents(Path, "{}"), "");
    EXPECT_EQ(Calls.Calls, (std::vector<std::string>{"fdatasync " + Path + ".new",
                                                     "rename " + Path + ".new " + Path,
                                                     "fsync " + Folder.Path()}));
    EXPECT_EQ(testkit::ReadWholeFile(Path), "{}");
}

// A plan file the user names, reached through a link: the file the link leads to, the same way.
TEST(DurableReplace, APlanFileThroughALinkToo) {
    const testkit::TScratchFolder Folder;
    const std::string Path = Folder / "plan.json";
    testkit::WriteWholeFile(Path, "");
    std::filesystem::create_symlink(Path, Folder / "link.json");
    TNotedCalls Calls;
    ASSERT_EQ(ReplaceUserFile(Folder / "link.json", "{}"), "");
    EXPECT_EQ(Calls.Calls, (std::vector<std::string>{"fdatasync " + Path + ".new",
                                                     "rename " + Path + ".new " + Path,
                                                     "fsync " + Folder.Path()}));
    EXPECT_EQ(testkit::ReadWholeFile(Path), "{}");
}

TEST(DurableReplace, TheSettingsFilesToo) {
    const testkit::TScratchFolder Folder;
    const std::string Path = Folder / "settings.json";
    TJsonRegistryStore Store(Path);
    auto Key = Store.OpenKey(true);
    TNotedCalls Calls;
    Key->WriteInteger("PSCount", 3);
    Key->Close();
    ASSERT_EQ(Calls.Calls.size(), 3u) << testing::PrintToString(Calls.Calls);
    const std::string Temporary = Calls.Calls[0].substr(std::string("fdatasync ").size());
    EXPECT_EQ(Temporary.rfind(Path + ".saving-", 0), 0u) << Temporary;
    EXPECT_EQ(Calls.Calls[1], "rename " + Temporary + " " + Path);
    EXPECT_EQ(Calls.Calls[2], "fsync " + Folder.Path());
}

// A key made by its first save reaches the disk once, not first as an empty file.
TEST(DurableReplace, TheSettingsFileIsMadeByItsFirstSave) {
    const testkit::TScratchFolder Folder;
    const std::string Path = Folder / "Morlan/settings.json";
    TJsonRegistryStore Store(Path);
    TNotedCalls Calls;
    auto Key = Store.OpenKey(true);
    ASSERT_TRUE(Key);
    Key->WriteInteger("PSCount", 3);
    Key->Close();
    EXPECT_EQ(Calls.Calls.size(), 3u) << testing::PrintToString(Calls.Calls);
    EXPECT_EQ(Store.OpenKey(false)->ReadInteger("PSCount"), 3);
}

}  // namespace
}  // namespace quillon
