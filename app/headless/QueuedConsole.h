#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/ConsoleWriter.h"
#include "platform/StandardStreams.h"

namespace quillon {

struct TQueuedConsoleOptions {
    // Lines of each stream that may wait for the writing thread; more are dropped and counted.
    size_t Bound = 1000;
    // Standard output carries one JSON object per line: the count of its dropped lines is one
    // too.
    bool JsonOutput = false;
};

// A console written on a thread of its own, drawn as TConsoleWriter draws it, so that a stream
// that blocks (a paused pager, a terminal stopped with Ctrl-S, a Windows console with text
// selected) never holds up whoever prints. The status line waits only as the newest one, after
// the lines. A stream's lines beyond the bound are dropped and counted, and the count is told on
// that stream in their place once it takes lines again.
class TQueuedConsole final : public TConsole {
  public:
    TQueuedConsole(std::unique_ptr<std::streambuf> Out, std::unique_ptr<std::streambuf> Err,
                   TQueuedConsoleOptions Options);
    // Drops whatever is still unwritten: Finish first to write it.
    ~TQueuedConsole();
    TQueuedConsole(const TQueuedConsole&) = delete;
    TQueuedConsole& operator=(const TQueuedConsole&) = delete;

    void Line(const std::string& Text) override;
    void Status(const std::string& Text) override;
    void Note(const std::string& Text) override;

    // Writes what is queued, waiting at most Wait, and ends the thread; the last status line is
    // left standing. Past Wait the thread is left in its blocked write and the queue is dropped:
    // returned are the notes for standard error that were not written, then a line on which
    // stream stayed blocked and how many other lines were lost. Empty when all went out.
    std::vector<std::string> Finish(std::chrono::milliseconds Wait);

  private:
    struct TShared;
    static void Run(std::shared_ptr<TShared> Shared);
    void Post(TStandardStream Stream, std::string Text);

    // Shared with the thread, which may outlive the console when a stream stays blocked.
    std::shared_ptr<TShared> Shared_;
    std::thread Thread_;
};

}  // namespace quillon
