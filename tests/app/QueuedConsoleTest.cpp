#include "app/headless/QueuedConsole.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace quillon {
namespace {

using namespace std::chrono_literals;

// The far side of a stream: each flush arrives here and, while the gate is held, waits until
// the test lets it through. What came through is kept in order.
class TGate {
  public:
    void Hold() {
        const std::lock_guard guard(Lock_);
        Held_ = true;
    }
    void Release() {
        {
            const std::lock_guard guard(Lock_);
            Held_ = false;
        }
        Changed_.notify_all();
    }
    // Lets count more flushes through while held.
    void Admit(int count) {
        {
            const std::lock_guard guard(Lock_);
            Admitted_ += count;
        }
        Changed_.notify_all();
    }
    // Waits until count flushes have arrived, let through or not, at most 10 s.
    bool WaitArrived(int count) {
        std::unique_lock guard(Lock_);
        return Changed_.wait_for(guard, 10s, [&] { return Arrived_ >= count; });
    }
    std::string Text() {
        const std::lock_guard guard(Lock_);
        return Text_;
    }

    void Pass(const std::string& chunk) {
        std::unique_lock guard(Lock_);
        ++Arrived_;
        Changed_.notify_all();
        Changed_.wait(guard, [&] { return !Held_ || Admitted_ > 0; });
        if (Held_) {
            --Admitted_;
        }
        Text_ += chunk;
    }

  private:
    std::mutex Lock_;
    std::condition_variable Changed_;
    bool Held_ = false;
    int Admitted_ = 0;
    int Arrived_ = 0;
    std::string Text_;
};

class TGatedBuffer final : public std::streambuf {
  public:
    explicit TGatedBuffer(std::shared_ptr<TGate> gate) : Gate_(std::move(gate)) {}

  protected:
    int_type overflow(int_type c) override {
        Pending_ += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        Pending_.append(text, static_cast<size_t>(count));
        return count;
    }
    int sync() override {
        Gate_->Pass(Pending_);
        Pending_.clear();
        return 0;
    }

  private:
    std::shared_ptr<TGate> Gate_;
    std::string Pending_;
};

// A console whose standard output is held from the start; its standard error flows.
struct QueuedConsoleTest : testing::Test {
    void Make(TQueuedConsoleOptions options) {
        Out->Hold();
        Console = std::make_unique<TQueuedConsole>(std::make_unique<TGatedBuffer>(Out),
                                                   std::make_unique<TGatedBuffer>(Err), options);
    }
    // The first line is taken and held in its write: from here on the queue fills.
    void HoldFirstLine(const std::string& line) {
        Console->Line(line);
        ASSERT_TRUE(Out->WaitArrived(1));
    }

    std::shared_ptr<TGate> Out = std::make_shared<TGate>();
    std::shared_ptr<TGate> Err = std::make_shared<TGate>();
    std::unique_ptr<TQueuedConsole> Console;
};

TEST_F(QueuedConsoleTest, LinesBehindABlockedStreamAreDroppedAndCountedInTheirPlace) {
    struct TCase {
        bool Json;
        std::string Count;
    };
    for (const TCase& c :
         {TCase{false, "quillon-run: 997 lines were dropped while standard output was blocked"},
          TCase{true, "{\"Type\": \"dropped\", \"Lines\": 997}"}}) {
        SCOPED_TRACE(c.Count);
        Out = std::make_shared<TGate>();
        Make({2, c.Json});
        HoldFirstLine("row 1");
        // Rows 2 and 3 wait; the rest find the queue full and return at once.
        for (int row = 2; row <= 1000; ++row) {
            Console->Line("row " + std::to_string(row));
        }
        Console->Status("status 1");
        Console->Status("status 2");
        // Row 2 goes into its write and leaves room: the next row comes after the count.
        Out->Admit(1);
        ASSERT_TRUE(Out->WaitArrived(2));
        Console->Line("row after");
        Out->Release();
        EXPECT_TRUE(Console->Finish(10s).empty());
        EXPECT_EQ(Out->Text(), "row 1\nrow 2\nrow 3\n" + c.Count + "\nrow after\n\rstatus 2\n");
        EXPECT_EQ(Err->Text(), "");
    }
}

TEST_F(QueuedConsoleTest, AStatusLineBehindABlockedStreamIsTheNewestDrawnAfterTheLines) {
    Make({10, false});
    Console->Status("Running 1");
    ASSERT_TRUE(Out->WaitArrived(1));
    Console->Status("Running 2");
    Console->Line("Halted PS2");
    Console->Status("Halted 3");
    Console->Status("Halted");
    Out->Release();
    EXPECT_TRUE(Console->Finish(10s).empty());
    // The line wipes the status line that shows; the status comes back once, as the newest.
    EXPECT_EQ(Out->Text(), "\rRunning 1\r         \rHalted PS2\n\rHalted\n");
}

TEST_F(QueuedConsoleTest, NotesBeyondTheBoundAreCountedOnStandardError) {
    Make({2, false});
    HoldFirstLine("row 1");
    for (const char* note : {"adjusted", "halted", "ending", "ended"}) {
        Console->Note(note);
    }
    Out->Release();
    EXPECT_TRUE(Console->Finish(10s).empty());
    EXPECT_EQ(Err->Text(),
              "adjusted\nhalted\n"
              "quillon-run: 2 lines were dropped while standard output was blocked\n");
}

TEST_F(QueuedConsoleTest, AStreamThatStaysBlockedIsGivenUpAndItsNotesHandedBack) {
    Make({10, false});
    HoldFirstLine("row 1");
    Console->Line("row 2");
    Console->Note("quillon-run: Ended by time.");
    Console->Line("row 3");
    const std::vector<std::string> left = Console->Finish(1ms);
    EXPECT_EQ(left, (std::vector<std::string>{
                        "quillon-run: Ended by time.",
                        "quillon-run: standard output stayed blocked at the end: 3 lines were "
                        "not written"}));
    // Let go, the thread left behind ends its write and finds nothing more to do.
    Out->Release();
}

}  // namespace
}  // namespace quillon
