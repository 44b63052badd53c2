/*
 * Compares the facts got through an open handle with those got through a path, while real files in
 * a scratch folder are renamed, replaced, cut, deleted and linked. The identity tells whether both
 * reach the same file; the size and the error code tell what state it is in.
 */
#include "platform/FileFacts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/FileOperations.h"
#include "platform/HandleStream.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::TScratchFolder;
using testkit::WriteWholeFile;

// An open handle keeps telling of its own file while its name is moved, deleted, taken by
// another file or cut short.
TEST(FileFacts, HandleAndNameAgreeOnlyWhileTheNameReachesTheOpenFile) {
    TScratchFolder Folder;
    const std::string Path = Folder / "day.csv";
    const TFileOpenResult Opened =
        OpenFileHandle(Path, {kGenericRead | kGenericWrite, kFileShareRead | kFileShareWrite,
                              fdCreateNew, kFileAttributeNormal});
    ASSERT_NE(Opened.Handle, kInvalidHandle) << SystemErrorText(Opened.Error);
    THandleStream Stream(Opened.Handle);
    // The ten bytes give the file a size that both ways of asking must report.
    ASSERT_EQ(Stream.Write("0123456789", 10), 10);

    const TFileFacts Open = HandleFileFacts(Opened.Handle);
    ASSERT_EQ(Open.Error, 0u);
    EXPECT_EQ(Open.Size, 10);
    const TFileFacts Named = NamedFileFacts(Path);
    ASSERT_EQ(Named.Error, 0u);
    EXPECT_EQ(Named.Identity, Open.Identity);
    EXPECT_EQ(Named.Size, 10);

    std::filesystem::rename(Path, Folder / "moved.csv");
    EXPECT_EQ(NamedFileFacts(Path).Error, static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(NamedFileFacts(Folder / "moved.csv").Identity, Open.Identity);
    EXPECT_EQ(HandleFileFacts(Opened.Handle).Identity, Open.Identity);

    WriteWholeFile(Path, "another file of the same name");
    EXPECT_EQ(NamedFileFacts(Path).Error, 0u);
    // The first file is still held open, so the system cannot give its identity to the new one,
    // and the two must differ.
    EXPECT_FALSE(NamedFileFacts(Path).Identity == Open.Identity);

    std::filesystem::resize_file(Folder / "moved.csv", 4);
    EXPECT_EQ(HandleFileFacts(Opened.Handle).Size, 4);

    // Linux keeps a file without a name until its last descriptor closes, so the handle still
    // answers.
    std::filesystem::remove(Folder / "moved.csv");
    const TFileFacts Deleted = HandleFileFacts(Opened.Handle);
    EXPECT_EQ(Deleted.Error, 0u);
    EXPECT_EQ(Deleted.Identity, Open.Identity);
    CloseFileHandle(Opened.Handle, Path, false);
}

TEST(FileFacts, NameThroughALinkReachesTheLinkedFile) {
    TScratchFolder Folder;
    WriteWholeFile(Folder / "target.csv", "x");
    std::filesystem::create_symlink(Folder / "target.csv", Folder / "link.csv");
    EXPECT_EQ(NamedFileFacts(Folder / "link.csv").Identity,
              NamedFileFacts(Folder / "target.csv").Identity);
    // The link itself remains, but the name is followed to its target, so a dangling link reports
    // a missing file.
    std::filesystem::remove(Folder / "target.csv");
    EXPECT_EQ(NamedFileFacts(Folder / "link.csv").Error, static_cast<uint32_t>(ENOENT));
}

}  // namespace
}  // namespace quillon
