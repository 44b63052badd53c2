#include "app/headless/QueuedConsole.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>

namespace quillon {

namespace {

enum TEntryKind : uint8_t { ekLine, ekNote, ekStatus };

struct TEntry {
    TEntryKind Kind = ekLine;
    std::string Text;
    size_t Lines = 1;  // the lines it stands for: a count of dropped ones stands for them all
};

TStandardStream StreamOf(TEntryKind Kind) {
    return Kind == ekNote ? ssError : ssOutput;
}

std::string StreamName(TStandardStream Stream) {
    return Stream == ssOutput ? "standard output" : "standard error";
}

std::string LinesText(size_t Count) {
    return std::to_string(Count) + (Count == 1 ? " line was" : " lines were");
}

}  // namespace

struct TQueuedConsole::TShared {
    std::unique_ptr<std::streambuf> Out;
    std::unique_ptr<std::streambuf> Err;
    TQueuedConsoleOptions Options;
    std::mutex Lock;
    std::condition_variable Wake;  // for the thread: a line, a status, or the end
    std::condition_variable Ended;
    std::deque<TEntry> Queue;
    std::optional<std::string> Status;  // the newest status line, not drawn yet
    std::array<size_t, 2> Waiting{};    // per stream, entries in the queue
    std::array<size_t, 2> Dropped{};    // per stream, lines dropped since the last count told
    // Per stream, the stream that was being written when its first line of the count dropped.
    std::array<TStandardStream, 2> BlockedOn{};
    std::optional<TEntryKind> Busy;  // what the thread is writing
    bool Stopping = false;
    bool Done = false;

    bool HasWork() const {
        return !Queue.empty() || Dropped[ssOutput] > 0 || Dropped[ssError] > 0 || Status;
    }

    // The count of Stream's dropped lines, as a line of its own; the count starts again.
    TEntry DropCount(TStandardStream Stream) {
        const size_t Count = Dropped[Stream];
        Dropped[Stream] = 0;
        if (Stream == ssOutput && Options.JsonOutput) {
            return {ekLine, "{\"Type\": \"dropped\", \"Lines\": " + std::to_string(Count) + "}",
                    Count};
        }
        return {Stream == ssOutput ? ekLine : ekNote,
                "quillon-run: " + LinesText(Count) + " dropped while " +
                    StreamName(BlockedOn[Stream]) + " was blocked",
                Count};
    }

    // Lines first, in order, then the counts of lines dropped after them, then the status line.
    std::optional<TEntry> TakeNext() {
        if (!Queue.empty()) {
            TEntry Entry = std::move(Queue.front());
            Queue.pop_front();
            --Waiting[StreamOf(Entry.Kind)];
            return Entry;
        }
        for (const TStandardStream Stream : {ssOutput, ssError}) {
            if (Dropped[Stream] > 0) {
                return DropCount(Stream);
            }
        }
        if (Status) {
            TEntry Entry{ekStatus, std::move(*Status)};
            Status.reset();
            return Entry;
        }
        return std::nullopt;
    }
};

TQueuedConsole::TQueuedConsole(std::unique_ptr<std::streambuf> Out,
                               std::unique_ptr<std::streambuf> Err, TQueuedConsoleOptions Options)
    : Shared_(std::make_shared<TShared>()) {
    Shared_->Out = std::move(Out);
    Shared_->Err = std::move(Err);
    Shared_->Options = Options;
    Thread_ = std::thread(Run, Shared_);
}

TQueuedConsole::~TQueuedConsole() {
    Finish(std::chrono::milliseconds(0));
}

void TQueuedConsole::Line(const std::string& Text) {
    Post(ssOutput, Text);
}

void TQueuedConsole::Note(const std::string& Text) {
    Post(ssError, Text);
}

void TQueuedConsole::Status(const std::string& Text) {
    TShared& S = *Shared_;
    {
        const std::lock_guard Guard(S.Lock);
        if (S.Stopping) {
            return;
        }
        S.Status = Text;
    }
    S.Wake.notify_one();
}

void TQueuedConsole::Post(TStandardStream Stream, std::string Text) {
    TShared& S = *Shared_;
    {
        const std::lock_guard Guard(S.Lock);
        if (S.Stopping) {
            return;
        }
        if (S.Waiting[Stream] >= S.Options.Bound) {
            if (S.Dropped[Stream]++ == 0) {
                S.BlockedOn[Stream] = S.Busy ? StreamOf(*S.Busy) : Stream;
            }
            return;
        }
        // The count goes where the dropped lines would have been.
        if (S.Dropped[Stream] > 0) {
            S.Queue.push_back(S.DropCount(Stream));
            ++S.Waiting[Stream];
        }
        S.Queue.push_back({Stream == ssOutput ? ekLine : ekNote, std::move(Text)});
        ++S.Waiting[Stream];
    }
    S.Wake.notify_one();
}

std::vector<std::string> TQueuedConsole::Finish(std::chrono::milliseconds Wait) {
    if (!Thread_.joinable()) {
        return {};
    }
    TShared& S = *Shared_;
    std::unique_lock Guard(S.Lock);
    S.Stopping = true;
    S.Wake.notify_one();
    const bool Drained = S.Ended.wait_for(Guard, Wait, [&S] { return S.Done; });
    std::vector<std::string> Left;
    if (!Drained) {
        size_t Lost = S.Dropped[ssOutput] + S.Dropped[ssError];
        if (S.Busy && *S.Busy != ekStatus) {
            ++Lost;
        }
        for (TEntry& Entry : S.Queue) {
            if (Entry.Kind == ekNote) {
                Left.push_back(std::move(Entry.Text));
            } else {
                Lost += Entry.Lines;
            }
        }
        if (Lost > 0) {
            Left.push_back("quillon-run: " + StreamName(S.Busy ? StreamOf(*S.Busy) : ssOutput) +
                           " stayed blocked at the end: " + LinesText(Lost) + " not written");
        }
        S.Queue.clear();
        S.Status.reset();
        S.Dropped = {};
        S.Waiting = {};
    }
    Guard.unlock();
    if (Drained) {
        Thread_.join();
    } else {
        Thread_.detach();  // held in a write: it ends by itself, or with the process
    }
    return Left;
}

void TQueuedConsole::Run(std::shared_ptr<TShared> Shared) {
    TShared& S = *Shared;
    {
        std::ostream Out(S.Out.get());
        std::ostream Err(S.Err.get());
        // Ended here, on this thread, so that leaving the status line standing may block too.
        TConsoleWriter Writer(Out, Err);
        std::unique_lock Guard(S.Lock);
        for (;;) {
            S.Wake.wait(Guard, [&S] { return S.Stopping || S.HasWork(); });
            std::optional<TEntry> Entry = S.TakeNext();
            if (!Entry) {
                break;
            }
            S.Busy = Entry->Kind;
            Guard.unlock();
            switch (Entry->Kind) {
                case ekLine:
                    Writer.Line(Entry->Text);
                    break;
                case ekNote:
                    Writer.Note(Entry->Text);
                    break;
                case ekStatus:
                    Writer.Status(Entry->Text);
                    break;
            }
            Guard.lock();
            S.Busy.reset();
        }
    }
    {
        const std::lock_guard Guard(S.Lock);
        S.Done = true;
    }
    S.Ended.notify_all();
}

}  // namespace quillon
