/*
 * Checks the file calls and the handle stream against real files: which opens may stand side by
 * side, what a disposition does to a missing or existing file, and how a stream moves, cuts and
 * reports failure. The fixture gives a test its own scratch folder and one path, and Open tries a
 * set of arguments on it. A failed open gives the invalid handle and an error code. A good handle
 * stays open until the test passes it to CloseFileHandle, even after a stream built on it has
 * gone.
 */
#include "platform/FileOperations.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "platform/HandleStream.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::ReadWholeFile;
using testkit::TScratchFolder;
using testkit::WriteWholeFile;

constexpr uint32_t RW = kGenericRead | kGenericWrite;
constexpr uint32_t Normal = kFileAttributeNormal;

class FileOperationsTest : public testing::Test {
  protected:
    TFileOpenResult Open(const TDFileOpenArgs& Args) { return OpenFileHandle(Path, Args); }

    TScratchFolder Folder;
    // Must stay below Folder, since members are initialised in the order they are declared.
    const std::string Path = Folder / "file.txt";
};

// Windows checks both ways: the new open must allow what the holder does, and the holder
// must allow what the new open asks for. An open without rights asks for nothing to share.
TEST_F(FileOperationsTest, ShareModesAreCheckedBothWays) {
    const struct {
        const char* Why;
        // The second number is the share mode, a sum of 1 for reading, 2 for writing and 4 for
        // deletion: 3 allows the first two, 7 all three.
        TDFileOpenArgs Holder, Other;
        // Whether the second open succeeds while the first handle is still held.
        bool Opens;
    } Cases[] = {
        {"both share all", {RW, 3, fdOpenExisting, Normal}, {RW, 3, fdOpenExisting, Normal}, true},
        {"holder writes, other denies writing",
         {RW, 3, fdOpenExisting, Normal},
         {kGenericRead, 1, fdOpenExisting, Normal},
         false},
        {"holder denies writing, other writes",
         {kGenericRead, 1, fdOpenExisting, Normal},
         {kGenericWrite, 3, fdOpenExisting, Normal},
         false},
        {"both read, both deny writing",
         {kGenericRead, 1, fdOpenExisting, Normal},
         {kGenericRead, 1, fdOpenExisting, Normal},
         true},
        {"holder denies everything, other asks no rights",
         {RW, 0, fdOpenExisting, Normal},
         {0, 3, fdOpenExisting, Normal},
         true},
        {"holder denies reading, other reads",
         {RW, 2, fdOpenExisting, Normal},
         {kGenericRead, 3, fdOpenExisting, Normal},
         false},
        {"holder deletes on close, other shares no deletion",
         {RW, 7, fdOpenExisting, Normal | kFileFlagDeleteOnClose},
         {kGenericRead, 3, fdOpenExisting, Normal},
         false},
        {"holder deletes on close, other shares deletion",
         {RW, 7, fdOpenExisting, Normal | kFileFlagDeleteOnClose},
         {kGenericRead, 7, fdOpenExisting, Normal},
         true},
        {"holder reads alone, other replaces",
         {kGenericRead, 1, fdOpenExisting, Normal},
         {kGenericWrite, 3, fdCreateAlways, Normal},
         false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Why);
        // Written anew for each case, because a holder that deletes on close leaves no file for
        // the next one to open.
        WriteWholeFile(Path, "held");
        const TFileOpenResult Holder = Open(C.Holder);
        ASSERT_NE(Holder.Handle, kInvalidHandle) << Holder.Error;
        // In the second case the holder may write but this open shares only reading, so it is
        // refused. In the fifth the holder shares nothing, yet this open asks for no rights and
        // goes through.
        const TFileOpenResult Other = Open(C.Other);
        EXPECT_EQ(Other.Handle != kInvalidHandle, C.Opens);
        if (Other.Handle != kInvalidHandle) {
            CloseFileHandle(Other.Handle, Path, false);
        } else {
            // The refusal has to come from sharing, not from some other trouble such as a missing
            // file.
            EXPECT_EQ(Other.Error, static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
        }
        CloseFileHandle(Holder.Handle, Path, false);
        // The file is gone after the cases that delete on close. In the last case fdCreateAlways
        // would have emptied it, had the open been let through.
        if (std::filesystem::exists(Path)) {
            EXPECT_EQ(ReadWholeFile(Path), "held") << "a refused open changed the file";
        }
    }
}

TEST_F(FileOperationsTest, DispositionsCreateReplaceOrRefuse) {
    const struct {
        TDFileDisposition Disposition;
        bool Existing;
        // The code Open must report, 0 on success. Windows itself sets ERROR_ALREADY_EXISTS when
        // it replaces or opens an existing file under the two Always dispositions, but here that
        // must come back as 0.
        uint32_t Error;
        // What the file holds after the handle is closed, or null where no file may be there.
        const char* After;
    } Cases[] = {
        {fdCreateNew, false, 0, ""},
        {fdCreateNew, true, ERROR_FILE_EXISTS, "old"},
        {fdCreateAlways, false, 0, ""},
        {fdCreateAlways, true, 0, ""},
        {fdOpenExisting, false, ERROR_FILE_NOT_FOUND, nullptr},
        {fdOpenExisting, true, 0, "old"},
        {fdOpenAlways, false, 0, ""},
        {fdOpenAlways, true, 0, "old"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message()
                     << "disposition " << C.Disposition << ", existing " << C.Existing);
        // Clears what the previous row left; removing a file that is not there is no error.
        std::filesystem::remove(Path);
        if (C.Existing) {
            WriteWholeFile(Path, "old");
        }
        const TFileOpenResult Opened = Open({RW, 3, C.Disposition, Normal});
        EXPECT_EQ(Opened.Error, C.Error);
        if (Opened.Handle != kInvalidHandle) {
            CloseFileHandle(Opened.Handle, Path, false);
        }
        EXPECT_EQ(std::filesystem::exists(Path), C.After != nullptr);
        if (C.After != nullptr) {
            EXPECT_EQ(ReadWholeFile(Path), C.After);
        }
    }
}

TEST_F(FileOperationsTest, DeleteOnCloseRemovesTheFileWithTheLastHandle) {
    const TFileOpenResult Opened = Open({RW, 7, fdCreateNew, Normal | kFileFlagDeleteOnClose});
    ASSERT_NE(Opened.Handle, kInvalidHandle) << Opened.Error;
    // The file keeps its name while the handle is open, and must be gone once CloseFileHandle
    // returns.
    EXPECT_TRUE(std::filesystem::exists(Path));
    CloseFileHandle(Opened.Handle, Path, true);
    EXPECT_FALSE(std::filesystem::exists(Path));
}

TEST_F(FileOperationsTest, HandleStreamWritesSeeksReadsSizesAndFlushes) {
    const TFileOpenResult Opened = Open({RW, 3, fdCreateNew, Normal});
    ASSERT_NE(Opened.Handle, kInvalidHandle) << Opened.Error;
    {
        THandleStream Stream(Opened.Handle);
        EXPECT_EQ(Stream.Write("hello world", 11), 11);
        EXPECT_EQ(Stream.Seek(0, soCurrent), 11);
        EXPECT_EQ(Stream.Seek(6, soBeginning), 6);
        char Buffer[16] = {};
        // From position 6 of 11 only five bytes are left, so a read that asks for 16 returns 5; a
        // short count is no failure.
        EXPECT_EQ(Stream.Read(Buffer, sizeof Buffer), 5);
        EXPECT_EQ(std::string(Buffer, 5), "world");
        EXPECT_EQ(Stream.Read(Buffer, sizeof Buffer), 0);  // at the end

        // Five back from the end at 11 gives 6, which lies beyond the size set next.
        EXPECT_EQ(Stream.Seek(-5, soEnd), 6);
        EXPECT_TRUE(Stream.SetSize(5));
        // SetSize leaves the position at the new end. Had it stayed at 6, the next write would
        // leave a gap after hello, and the file would hold seven bytes, not six.
        EXPECT_EQ(Stream.Seek(0, soCurrent), 5);
        EXPECT_EQ(Stream.Write("!", 1), 1);
        EXPECT_TRUE(Stream.FlushData());
    }
    CloseFileHandle(Opened.Handle, Path, false);
    EXPECT_EQ(ReadWholeFile(Path), "hello!");
}

TEST_F(FileOperationsTest, HandleStreamFailuresReportZeroAndTheSystemCode) {
    WriteWholeFile(Path, "x");
    // Opened for reading only, so that the system refuses the write.
    const TFileOpenResult Opened = Open({kGenericRead, 3, fdOpenExisting, Normal});
    ASSERT_NE(Opened.Handle, kInvalidHandle) << Opened.Error;
    {
        THandleStream Stream(Opened.Handle);
        EXPECT_EQ(Stream.Write("x", 1), 0);
        EXPECT_EQ(Stream.LastError(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
        // Failure is -1 here and not 0, because 0 is a proper position.
        EXPECT_EQ(Stream.Seek(-1, soBeginning), -1);
        EXPECT_EQ(Stream.LastError(), static_cast<uint32_t>(ERROR_NEGATIVE_SEEK));
    }
    CloseFileHandle(Opened.Handle, Path, false);

    THandleStream Closed(kInvalidHandle);
    char Buffer[4];
    EXPECT_EQ(Closed.Read(Buffer, sizeof Buffer), 0);
    EXPECT_FALSE(Closed.FlushData());
    EXPECT_FALSE(Closed.SetSize(0));
    // This is the code of the latest failure, the one from SetSize.
    EXPECT_EQ(Closed.LastError(), static_cast<uint32_t>(ERROR_INVALID_HANDLE));
}

// The text as the system gives it, its line break included; nothing for a code it does not
// know.
TEST(SystemErrorText, SystemTextWithItsLineBreakOrEmpty) {
    const std::string Text = SystemErrorText(ERROR_FILE_NOT_FOUND);
    // A shorter text would make the subtraction below wrap round and substr throw.
    ASSERT_GT(Text.size(), 2u);
    EXPECT_EQ(Text.substr(Text.size() - 2), "\r\n");
    // find gives the first line break, so finding it at the very end shows there is no other.
    EXPECT_EQ(Text.find("\r\n"), Text.size() - 2) << "one line";
    EXPECT_EQ(SystemErrorText(0x2000FFFFu), "");
}

}  // namespace
}  // namespace quillon
