#include "platform/FileOperations.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::ReadWholeFile;
using testkit::TScratchFolder;
using testkit::WriteWholeFile;

// Replacing a file without write rights gets no writable descriptor to cut it through, so
// the file is emptied by its name.
TEST(FileOperations, ReplacingWithoutWriteRightsStillEmptiesTheFile) {
    TScratchFolder Folder;
    const std::string Path = Folder / "file.txt";
    WriteWholeFile(Path, "old contents");
    const TFileOpenResult Opened = OpenFileHandle(
        Path,
        {kGenericRead, kFileShareRead | kFileShareWrite, fdCreateAlways, kFileAttributeNormal});
    ASSERT_NE(Opened.Handle, kInvalidHandle) << SystemErrorText(Opened.Error);
    EXPECT_EQ(ReadWholeFile(Path), "");
    CloseFileHandle(Opened.Handle, Path, false);
    EXPECT_TRUE(std::filesystem::exists(Path));
}

TEST(FileOperations, RefusedOpenGivesNoHandleAndTheSystemCode) {
    TScratchFolder Folder;
    const TFileOpenResult Opened = OpenFileHandle(Folder / "missing", TDFileOpenArgs{});
    EXPECT_EQ(Opened.Handle, kInvalidHandle);
    EXPECT_EQ(Opened.Error, static_cast<uint32_t>(ENOENT));
}

}  // namespace
}  // namespace quillon
