/*
 * Compares what is learnt of a file through an open handle with what is learnt by its name. The
 * test writes ten bytes, matches the identity by both routes, then shortens the file through a
 * second handle and sees the new size through the first. The first handle stays open throughout.
 */
#include "platform/FileFacts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/FileOperations.h"
#include "platform/HandleStream.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::TScratchFolder;
using testkit::WriteWholeFile;

// The log's file is open with read and write sharing: others may not move or delete it
// meanwhile, but may cut it short.
TEST(FileFacts, HandleAndNameReachTheSameFileAndTheHandleSeesItCutShort) {
    TScratchFolder Folder;
    const std::string Path = Folder / "day.csv";
    const TFileOpenResult Opened =
        OpenFileHandle(Path, {kGenericRead | kGenericWrite, kFileShareRead | kFileShareWrite,
                              fdCreateNew, kFileAttributeNormal});
    ASSERT_NE(Opened.Handle, kInvalidHandle) << SystemErrorText(Opened.Error);
    THandleStream Stream(Opened.Handle);
    ASSERT_EQ(Stream.Write("0123456789", 10), 10);

    const TFileFacts Open = HandleFileFacts(Opened.Handle);
    ASSERT_EQ(Open.Error, 0u);
    EXPECT_EQ(Open.Size, 10);
    const TFileFacts Named = NamedFileFacts(Path);
    ASSERT_EQ(Named.Error, 0u);
    EXPECT_EQ(Named.Identity, Open.Identity);

    // A second file must differ in identity, or the match above would prove nothing.
    WriteWholeFile(Folder / "other.csv", "another file");
    EXPECT_FALSE(NamedFileFacts(Folder / "other.csv").Identity == Open.Identity);
    EXPECT_EQ(NamedFileFacts(Folder / "missing.csv").Error,
              static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));

    // Opens while the first handle still lives, so it has to share the reading and writing which
    // that handle was given.
    const TFileOpenResult Cutter = OpenFileHandle(
        Path,
        {kGenericWrite, kFileShareRead | kFileShareWrite, fdOpenExisting, kFileAttributeNormal});
    ASSERT_NE(Cutter.Handle, kInvalidHandle) << SystemErrorText(Cutter.Error);
    THandleStream CutterStream(Cutter.Handle);
    ASSERT_TRUE(CutterStream.SetSize(4));
    CloseFileHandle(Cutter.Handle, Path, false);
    // The facts are asked for anew, since Open is a snapshot that still says 10.
    EXPECT_EQ(HandleFileFacts(Opened.Handle).Size, 4);
    CloseFileHandle(Opened.Handle, Path, false);
}

}  // namespace
}  // namespace quillon
