/*
 * Runs a stream over real file descriptors to check its counts, positions and error codes. The
 * fixture opens the descriptor and closes it after the test, while the stream only works through
 * it. Failed reads and writes give a count of 0 and a failed seek gives -1, with the system's code
 * left in LastError.
 */
#include "platform/HandleStream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/common/FileSizeLimit.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::ReadWholeFile;
using testkit::TScratchFolder;

class HandleStreamTest : public ::testing::Test {
  protected:
    // Call it once per test: Fd_ holds a single descriptor, and TearDown closes just that one.
    THandle Open(int Flags) {
        Fd_ = open((Folder / "data").c_str(), Flags | O_CREAT | O_CLOEXEC, 0644);
        return Fd_;
    }
    void TearDown() override {
        if (Fd_ >= 0) {
            close(Fd_);
        }
    }

    TScratchFolder Folder;
    int Fd_ = -1;
};

TEST_F(HandleStreamTest, WritesSeeksReadsAndSizes) {
    THandleStream Stream(Open(O_RDWR));
    EXPECT_EQ(Stream.Write("hello world", 11), 11);
    EXPECT_EQ(Stream.Seek(0, soCurrent), 11);
    EXPECT_EQ(Stream.Seek(6, soBeginning), 6);
    char Buffer[16] = {};
    // Sixteen bytes are asked for, but only 11 - 6 = 5 remain after the seek.
    EXPECT_EQ(Stream.Read(Buffer, sizeof Buffer), 5);
    EXPECT_EQ(std::string(Buffer, 5), "world");
    EXPECT_EQ(Stream.Read(Buffer, sizeof Buffer), 0);  // at the end

    EXPECT_EQ(Stream.Seek(-5, soEnd), 6);
    EXPECT_TRUE(Stream.SetSize(5));
    // Setting the size also moved the position, from 6 to the new end at 5, so the "!" lands right
    // after "hello" with no gap.
    EXPECT_EQ(Stream.Seek(0, soCurrent), 5);
    EXPECT_EQ(Stream.Write("!", 1), 1);
    EXPECT_TRUE(Stream.FlushData());
    EXPECT_EQ(ReadWholeFile(Folder / "data"), "hello!");
}

TEST_F(HandleStreamTest, FailuresReportZeroAndTheSystemCode) {
    THandleStream Stream(Open(O_RDONLY));
    EXPECT_EQ(Stream.Write("x", 1), 0);
    EXPECT_EQ(Stream.LastError(), static_cast<uint32_t>(EBADF));
    EXPECT_EQ(Stream.Seek(-1, soBeginning), -1);
    EXPECT_EQ(Stream.LastError(), static_cast<uint32_t>(EINVAL));

    THandleStream Closed(kInvalidHandle);
    char Buffer[4];
    EXPECT_EQ(Closed.Read(Buffer, sizeof Buffer), 0);
    EXPECT_FALSE(Closed.FlushData());
    EXPECT_FALSE(Closed.SetSize(0));
    EXPECT_EQ(Closed.LastError(), static_cast<uint32_t>(EBADF));
}

TEST_F(HandleStreamTest, WriteStoppedPartWayReportsTheShortCount) {
    THandleStream Stream(Open(O_RDWR));
    {
        TFileSizeLimit Limit(40);
        // A partial write returns what did reach the file, and LastError still tells why the other
        // 60 bytes did not.
        EXPECT_EQ(Stream.Write(std::string(100, 'a').data(), 100), 40);
        EXPECT_EQ(Stream.LastError(), static_cast<uint32_t>(EFBIG));
        EXPECT_EQ(Stream.Write("b", 1), 0);
    }
    EXPECT_EQ(ReadWholeFile(Folder / "data"), std::string(40, 'a'));
}

}  // namespace
}  // namespace quillon
