// The files a user names, a plan file or a run report: read and written only as regular files,
// whatever else the name reaches, and read with a bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <functional>

#include "platform/DataFiles.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using testkit::ReadWholeFile;
using testkit::TScratchFolder;
using testkit::WriteWholeFile;

// What a name can reach, made at Path in a scratch folder.
struct TNamedThing {
    const char* What;
    std::function<void(const TScratchFolder&, const std::string& Path)> Make;
    const char* Refusal;
};

void MakeFifo(const std::string& Path) {
    ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0);
}

// A character device of its own, the null device's numbers: the real /dev nodes are never put
// at risk.
void MakeDevice(const std::string& Path) {
    ASSERT_EQ(mknod(Path.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0)
        << "making a device node takes root";
}

const TNamedThing kNoRegularFile[] = {
    {"a folder", [](auto&, const std::string& P) { fs::create_directory(P); }, "it is a folder"},
    {"a FIFO", [](auto&, const std::string& P) { MakeFifo(P); },
     "it is a FIFO, not a regular file"},
    {"a device", [](auto&, const std::string& P) { MakeDevice(P); },
     "it is a device, not a regular file"},
    {"a link to a FIFO",
     [](const TScratchFolder& F, const std::string& P) {
         MakeFifo(F / "fifo");
         fs::create_symlink(F / "fifo", P);
     },
     "it is a FIFO, not a regular file"},
    {"a link to a folder",
     [](const TScratchFolder& F, const std::string& P) {
         fs::create_directory(F / "folder");
         fs::create_symlink(F / "folder", P);
     },
     "it is a folder"},
};

TEST(UserFiles, AReadTakesARegularFileWholeThroughALinkAndUpToItsBound) {
    const TScratchFolder Folder;
    WriteWholeFile(Folder / "plan.json", "{}\n");
    fs::create_symlink(Folder / "plan.json", Folder / "link.json");
    for (const char* Name : {"plan.json", "link.json"}) {
        const TUserFileRead Read = ReadUserFile(Folder / Name, 3);
        EXPECT_EQ(Read.Error, "") << Name;
        EXPECT_EQ(Read.Contents, "{}\n") << Name;
    }
    const TUserFileRead Longer = ReadUserFile(Folder / "plan.json", 2);
    EXPECT_EQ(Longer.Error, "it is longer than 2 bytes");
    EXPECT_EQ(Longer.Contents, "");
    EXPECT_EQ(ReadUserFile(Folder / "none.json", 3).Error, "No such file or directory");
}

// Nothing but a regular file is opened, so a FIFO never waits for its writer and a device
// never feeds a read without end.
TEST(UserFiles, AReadRefusesWhatIsNoRegularFile) {
    for (const TNamedThing& Thing : kNoRegularFile) {
        const TScratchFolder Folder;
        Thing.Make(Folder, Folder / "plan.json");
        const TUserFileRead Read = ReadUserFile(Folder / "plan.json", 1 << 20);
        EXPECT_EQ(Read.Error, Thing.Refusal) << Thing.What;
        EXPECT_EQ(Read.Contents, "") << Thing.What;
    }
    EXPECT_EQ(ReadUserFile("/dev/zero", 1 << 20).Error, "it is a device, not a regular file");
}

TEST(UserFiles, AWriteReplacesARegularFileAndThroughALinkTheFileItLeadsTo) {
    const TScratchFolder Folder;
    ASSERT_EQ(ReplaceUserFile(Folder / "new.json", "new"), "");
    EXPECT_EQ(ReadWholeFile(Folder / "new.json"), "new");
    ASSERT_EQ(ReplaceUserFile(Folder / "new.json", "again"), "");
    EXPECT_EQ(ReadWholeFile(Folder / "new.json"), "again");

    fs::create_symlink(Folder / "new.json", Folder / "link.json");
    ASSERT_EQ(ReplaceUserFile(Folder / "link.json", "through"), "");
    EXPECT_TRUE(fs::is_symlink(Folder / "link.json"));
    EXPECT_EQ(ReadWholeFile(Folder / "new.json"), "through");
    EXPECT_FALSE(fs::exists(Folder / "new.json.new"));
}

// Refused, and left as it was: a device node stays a device, a missing folder stays missing.
TEST(UserFiles, AWriteRefusesWhatIsNoRegularFileAndAFolderThatIsNotThere) {
    for (const TNamedThing& Thing : kNoRegularFile) {
        const TScratchFolder Folder;
        const std::string Path = Folder / "plan.json";
        Thing.Make(Folder, Path);
        const fs::file_status Before = fs::symlink_status(Path);
        EXPECT_EQ(ReplaceUserFile(Path, "{}"), Thing.Refusal) << Thing.What;
        EXPECT_EQ(fs::symlink_status(Path).type(), Before.type()) << Thing.What;
        EXPECT_FALSE(fs::exists(Path + ".new")) << Thing.What;
    }
    const TScratchFolder Folder;
    EXPECT_EQ(ReplaceUserFile(Folder / "none/plan.json", "{}"),
              "the folder " + Folder / "none" + " does not exist");
    EXPECT_FALSE(fs::exists(Folder / "none"));
    fs::create_symlink(Folder / "none/plan.json", Folder / "nowhere.json");
    EXPECT_EQ(ReplaceUserFile(Folder / "nowhere.json", "{}"), "it is a symbolic link to nothing");
    EXPECT_FALSE(fs::exists(Folder / "none"));
    WriteWholeFile(Folder / "file", "");
    EXPECT_EQ(ReplaceUserFile(Folder / "file/plan.json", "{}"), "Not a directory");
}

}  // namespace
}  // namespace quillon
