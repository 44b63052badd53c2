/*
 * Checks how the option bits of a TDFileStream decide the way its file is opened, shared and
 * closed. The first test touches no file and looks at the translation done by DFileOpenArgs; the
 * others open real files in a scratch folder and watch the same bits take effect. A stream holds
 * its file until it is destroyed, so the inner blocks matter: they close one stream before its
 * file is read back by name or opened with other sharing.
 */
#include "support/DFileStreams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/Exceptions.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SystemCodes.h"

namespace quillon {
namespace {

using namespace testkit;

TEST(DFileOpenArgs, OptionByteTable) {
    constexpr uint32_t RW = kGenericRead | kGenericWrite;
    constexpr uint32_t Normal = kFileAttributeNormal;
    struct Case {
        TDFileFlags Options;
        uint32_t Rights, ShareMode;
        TDFileDisposition Disposition;
        uint32_t Flags;
    };
    // Bits 0x01 and 0x02 together choose the disposition, 0x04 and 0x08 add the rights to read and
    // write. The share mode starts from 3: 0x10 takes away 1, 0x20 takes away 2 and 0x80 adds 4.
    // So 0xB0, which is 0x80 + 0x20 + 0x10, gives 3 - 1 - 2 + 4 = 4 as well as the flag for
    // deleting on close.
    const Case Cases[] = {
        {0x00, 0, 3, fdOpenExisting, Normal},
        {0x01, 0, 3, fdCreateNew, Normal},
        {0x02, 0, 3, fdOpenAlways, Normal},
        {0x04, kGenericRead, 3, fdOpenExisting, Normal},
        {0x08, kGenericWrite, 3, fdOpenExisting, Normal},
        {0x0D, RW, 3, fdCreateNew, Normal},
        {0x0F, RW, 3, fdCreateAlways, Normal},
        {0x10, 0, 2, fdOpenExisting, Normal},
        {0x20, 0, 1, fdOpenExisting, Normal},
        {0x30, 0, 0, fdOpenExisting, Normal},
        {0x40, 0, 3, fdOpenExisting, Normal | kFileFlagNoBuffering},
        {0x80, 0, 7, fdOpenExisting, Normal | kFileFlagDeleteOnClose},
        {0xB0, 0, 4, fdOpenExisting, Normal | kFileFlagDeleteOnClose},
        {0xFF, RW, 4, fdCreateAlways, Normal | kFileFlagNoBuffering | kFileFlagDeleteOnClose},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "options 0x" << std::hex << int(C.Options));
        const TDFileOpenArgs Args = DFileOpenArgs(C.Options);
        EXPECT_EQ(Args.Rights, C.Rights);
        EXPECT_EQ(Args.ShareMode, C.ShareMode);
        EXPECT_EQ(Args.Disposition, C.Disposition);
        EXPECT_EQ(Args.FlagsAndAttributes, C.Flags);
    }
}

// GoogleTest builds a new fixture for each test, so no file is handed from one test to the next.
// Tests of a missing file count on Path naming nothing at the start.
class DFileStreamTest : public ::testing::Test {
  protected:
    TScratchFolder Folder;
    // Built from Folder, so it must stay declared after it.
    const std::string Path = Folder / "file.txt";

    // The message the open failure must carry, for code.
    std::string Message(const char* Verb, uint32_t Code) const {
        // Verb has to end in a space, as the path follows it directly.
        return Verb + Path + ", error " + std::to_string(Code) + ": " + SystemErrorText(Code);
    }
    // The constructor does the opening, so building the stream is the whole attempt. If it
    // succeeds, the failure is recorded and the stream closes at the end of the try block. The
    // class name is compared too, because the handler would also accept a class derived from
    // EFOpenError.
    void ExpectOpenError(TDFileFlags Options, const char* Verb, uint32_t Code) {
        try {
            TDFileStream Stream(Path, Options);
            ADD_FAILURE() << "opened with 0x" << std::hex << int(Options);
        } catch (const EFOpenError& Error) {
            EXPECT_STREQ(Error.ClassName(), "EFOpenError");
            EXPECT_EQ(Error.what(), Message(Verb, Code));
        }
    }
};

TEST_F(DFileStreamTest, CreateAlwaysReplacesAnExistingFileAndCreatesAMissingOne) {
    for (const bool Existing : {true, false}) {
        SCOPED_TRACE(Existing ? "existing" : "missing");
        if (Existing) {
            WriteWholeFile(Path, "old contents that must go");
        }
        {
            TDFileStream Stream(Path, dfCreate | dfAlways | dfRead | dfWrite);
            EXPECT_EQ(Stream.FileName(), Path);
            // An end at 0 before anything is written shows that the opening itself emptied the old
            // file.
            EXPECT_EQ(Stream.Seek(0, soEnd), 0);
            EXPECT_EQ(Stream.WriteStr("new"), 3);
            // The write left the position at 3, from where the read below would find nothing.
            EXPECT_EQ(Stream.Seek(0, soBeginning), 0);
            char Buffer[8] = {};
            EXPECT_EQ(Stream.Read(Buffer, sizeof Buffer), 3);
            EXPECT_STREQ(Buffer, "new");
        }
        EXPECT_EQ(ReadWholeFile(Path), "new");
        // Without this the second round would find the first round's file and never try the
        // missing one.
        std::filesystem::remove(Path);
    }
}

TEST_F(DFileStreamTest, OpenAlwaysKeepsAnExistingFile) {
    WriteWholeFile(Path, "kept");
    { TDFileStream Stream(Path, dfAlways | dfWrite); }
    EXPECT_EQ(ReadWholeFile(Path), "kept");
    std::filesystem::remove(Path);
    { TDFileStream Stream(Path, dfAlways | dfWrite); }
    EXPECT_TRUE(std::filesystem::exists(Path));
}

TEST_F(DFileStreamTest, CreateNewRefusesAnExistingFileAndLeavesIt) {
    WriteWholeFile(Path, "earlier log");
    ExpectOpenError(dfCreate, "Cannot create file ", kFileExists);
    // Asking for both rights changes nothing: the refusal comes from the disposition, not from the
    // access wanted.
    ExpectOpenError(dfCreate | dfRead | dfWrite, "Cannot create file ", kFileExists);
    EXPECT_EQ(ReadWholeFile(Path), "earlier log");
}

TEST_F(DFileStreamTest, OpenExistingRefusesAMissingFile) {
    ExpectOpenError(dfRead, "Cannot open file ", kNoSuchFile);
    ExpectOpenError(0, "Cannot open file ", kNoSuchFile);
    // A refused opening must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(Path));
}

TEST_F(DFileStreamTest, DenyingHoldersExcludeOthersUntilClosed) {
    WriteWholeFile(Path, "held");
    {
        TDFileStream Sharing(Path, dfRead | dfWrite);
        TDFileStream AlsoSharing(Path, dfRead);
        // Denying is checked against the streams already open: Sharing may write, so a newcomer
        // that forbids writing is refused.
        ExpectOpenError(dfRead | dfDenyWrite, "Cannot open file ", kSharingViolation);
    }
    {
        // Held by pointer so that it can be closed in mid-block, which the last opening below
        // depends on.
        auto Holder = std::make_unique<TDFileStream>(Path, dfRead | dfWrite | dfDenyRead);
        ExpectOpenError(dfRead, "Cannot open file ", kSharingViolation);
        // A refused replacing open must not have emptied the holder's file (read through the
        // holder: nobody else may read it meanwhile).
        ExpectOpenError(dfCreate | dfAlways | dfRead | dfWrite, "Cannot create file ",
                        kSharingViolation);
        char Buffer[8] = {};
        EXPECT_EQ(Holder->Read(Buffer, sizeof Buffer), 4);
        EXPECT_STREQ(Buffer, "held");
        Holder.reset();
        // Denies both reading and writing, so it can succeed only once the two sharing streams and
        // Holder are all closed.
        TDFileStream Later(Path, dfRead | dfDenyRead | dfDenyWrite);
    }
}

TEST_F(DFileStreamTest, DeleteOnCloseRemovesTheFile) {
    {
        TDFileStream Stream(Path, dfCreate | dfWrite | dfDeleteOnClose);
        EXPECT_EQ(Stream.WriteStr("scratch"), 7);
        EXPECT_TRUE(std::filesystem::exists(Path));
    }
    EXPECT_FALSE(std::filesystem::exists(Path));
}

TEST_F(DFileStreamTest, NotifiesOnCloseAfterWritingOrDeleting) {
    WriteWholeFile(Path, "x");
    // Deleting counts as a change even without the right to write. The dfDeleteOnClose case must
    // stay last: its stream removes the file at the end of its round, and these options open only
    // a file that exists.
    const std::pair<TDFileFlags, bool> Cases[] = {{dfRead, false},
                                                  {0, false},
                                                  {dfWrite, true},
                                                  {dfRead | dfWrite, true},
                                                  {dfDeleteOnClose, true}};
    for (const auto& [Options, Notify] : Cases) {
        TDFileStream Stream(Path, Options);
        EXPECT_EQ(Stream.NotifyOnClose(), Notify) << int(Options);
    }
}

TEST_F(DFileStreamTest, WriteStrCountsBytesAndNeverRaises) {
    {
        TDFileStream Stream(Path, dfCreate | dfWrite);
        EXPECT_EQ(Stream.WriteStr(""), 0);
        EXPECT_EQ(Stream.Seek(0, soCurrent), 0);
        EXPECT_EQ(Stream.WriteStr("Prüf,\"x\"\r\n"), 11);  // bytes, ü is two
    }
    EXPECT_EQ(ReadWholeFile(Path), "Prüf,\"x\"\r\n");
    TDFileStream ReadOnly(Path, dfRead);
    // A failed write shows as a count of 0, with the reason left in LastError, so a caller has to
    // compare the count.
    EXPECT_EQ(ReadOnly.WriteStr("more"), 0);
    EXPECT_EQ(ReadOnly.LastError(), kNotOpenForWriting);
}

}  // namespace
}  // namespace quillon
