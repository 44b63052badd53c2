#include "platform/FileOperations.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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

TEST(FileOperations, NoBufferingOpensDirect) {
    TScratchFolder Folder;
    const std::string Path = Folder / "file.txt";
    const TFileOpenResult Opened =
        OpenFileHandle(Path, {kGenericWrite, kFileShareRead | kFileShareWrite, fdCreateNew,
                              kFileAttributeNormal | kFileFlagNoBuffering});
    if (Opened.Handle == kInvalidHandle) {
        GTEST_SKIP() << "this file system takes no direct I/O: " << SystemErrorText(Opened.Error);
    }
    // Whether unaligned writes are then refused is the file system's business (tmpfs takes
    // them), so only the flag is checked.
    EXPECT_NE(fcntl(static_cast<int>(Opened.Handle), F_GETFL) & O_DIRECT, 0);
    CloseFileHandle(Opened.Handle, Path, false);
}

TEST(SystemErrorText, SystemTextWithoutLineBreakOrEmpty) {
    const std::string Text = SystemErrorText(ENOENT);
    EXPECT_EQ(Text, std::strerror(ENOENT));
    ASSERT_FALSE(Text.empty());
    EXPECT_NE(Text.back(), '\n');
    EXPECT_EQ(SystemErrorText(999999), "");
    EXPECT_EQ(SystemErrorText(0xFFFFFFFFu), "");
}

}  // namespace
}  // namespace quillon
