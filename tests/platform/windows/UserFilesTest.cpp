// The files a user names, a plan file or a run report: read and written only as regular files,
// and read with a bound.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/DataFiles.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::ReadWholeFile;
using testkit::TScratchFolder;
using testkit::WriteWholeFile;

TEST(UserFiles, ARegularFileIsReadUpToItsBoundAndReplaced) {
    const TScratchFolder Folder;
    const std::string Path = Folder / "plan.json";
    ASSERT_EQ(ReplaceUserFile(Path, "{}\r\n"), "");
    EXPECT_EQ(ReadWholeFile(Path), "{}\r\n");
    // The bound is inclusive: these are 4 bytes, so a bound of 4 reads them all and a bound of 3
    // refuses. The carriage return counts, as the contents pass through unconverted both ways.
    const TUserFileRead Read = ReadUserFile(Path, 4);
    EXPECT_EQ(Read.Error, "");
    EXPECT_EQ(Read.Contents, "{}\r\n");
    EXPECT_EQ(ReadUserFile(Path, 3).Error, "it is longer than 3 bytes");
    ASSERT_EQ(ReplaceUserFile(Path, "again"), "");
    EXPECT_EQ(ReadWholeFile(Path), "again");
    // No file with the .new ending may stay beside the target after a replace.
    EXPECT_FALSE(std::filesystem::exists(Path + ".new"));
}

TEST(UserFiles, AFolderADeviceAndAMissingFolderAreRefused) {
    const TScratchFolder Folder;
    std::filesystem::create_directory(Folder / "folder");
    for (const auto& [Path, Refusal] :
         {std::pair<std::string, std::string>{Folder / "folder", "it is a folder"},
          {"NUL", "it is a device, not a regular file"}}) {
        // The bound of 1 MiB is far from reached, so the refusal comes from what the name leads
        // to, not from a length.
        EXPECT_EQ(ReadUserFile(Path, 1 << 20).Error, Refusal) << Path;
        EXPECT_EQ(ReplaceUserFile(Path, "{}"), Refusal) << Path;
    }
    // The refused write must leave the folder as it was.
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "folder"));
    EXPECT_EQ(ReplaceUserFile(Folder / "none\\plan.json", "{}"),
              "the folder " + Folder / "none" + " does not exist");
    // A missing parent folder is reported, never made, so a mistyped path leaves nothing on the
    // disk.
    EXPECT_FALSE(std::filesystem::exists(Folder / "none"));
}

}  // namespace
}  // namespace quillon
