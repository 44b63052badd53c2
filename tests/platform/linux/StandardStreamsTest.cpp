/*
 * Puts a pipe in place of standard error, so the test can read back what the stream buffer writes
 * and can fill the pipe to see when the stream takes no more.
 */
#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>

namespace quillon {
namespace {

// Standard error put on a pipe for the test's length (GoogleTest reports on standard output).
class StandardStreamsTest : public testing::Test {
  protected:
    StandardStreamsTest() {
        Saved = dup(STDERR_FILENO);
        // Both ends are non-blocking, and descriptor 2 shares that mode: without it, reading the
        // empty pipe or filling it would hang the test.
        EXPECT_EQ(pipe2(Ends, O_NONBLOCK), 0);
        dup2(Ends[1], STDERR_FILENO);
    }
    ~StandardStreamsTest() override {
        // Puts the real standard error back before Saved, its only other copy here, is closed.
        dup2(Saved, STDERR_FILENO);
        close(Saved);
        close(Ends[0]);
        close(Ends[1]);
    }
    std::string ReadSome(size_t most) {
        std::string text(most, '\0');
        const ssize_t got = read(Ends[0], text.data(), most);
        // An empty pipe makes read return -1, which becomes an empty text.
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return text;
    }

    int Saved = -1;
    int Ends[2] = {-1, -1};
};

TEST_F(StandardStreamsTest, AFlushIsOneWriteAndAFullPipeTakesNoMore) {
    TStandardStreamBuffer buffer(ssError);
    std::ostream err(&buffer);
    err << '\r' << "Running" << ' ';
    EXPECT_EQ(ReadSome(100), "") << "written before the flush";
    err << "PS1 5.00 ok\n" << std::flush;
    EXPECT_EQ(ReadSome(100), "\rRunning PS1 5.00 ok\n");
    EXPECT_TRUE(StandardStreamTakesWrites(ssError));

    const std::string page(4096, 'x');
    // Ends when the full pipe refuses a page.
    while (write(Ends[1], page.data(), page.size()) > 0) {
    }
    EXPECT_FALSE(StandardStreamTakesWrites(ssError));
    while (!ReadSome(page.size()).empty()) {
    }
    EXPECT_TRUE(StandardStreamTakesWrites(ssError));
}

}  // namespace
}  // namespace quillon
