#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/LocalClock.h"
#include "run/files/WriterFile.h"
#include "store/RunStore.h"
#include "store/RunStoreWriter.h"

namespace quillon {

// "Run yyyy.mm.dd hh.mm.ss.sqlite": the name of the store of a run started at Started; in
// Folder, the first such name not taken ("_1", "_2" after the stamp): two runs started in one
// second, or a store left from another day's clock, keep theirs.
std::string RunStoreName(const TLocalTime& Started);
std::string FreeRunStoreName(const std::string& Folder, const TLocalTime& Started);

// What a row of the store does: open the run's store (made with Head when new), write a
// batch of it, or close it.
struct TStoreRow {
    enum TWhat : uint8_t { srOpen, srBatch, srClose };
    TWhat What = srBatch;
    TStoreHead Head;
    TStoreBatch Batch;
    // Opening: where the writer tells how far the batches have gone in (the second after the
    // last written).
    std::shared_ptr<std::atomic<int64_t>> Held;
};

// The run's store as one of the writer's files: each row takes the store row handed in first.
// A store that cannot be made or written is told once and left alone for the rest of the run,
// which goes on with its trend in memory: its rows count as no rows lost.
class TStoreFile final : public TWriterFile {
  public:
    explicit TStoreFile(std::string Folder);

    // A row for the next row to write; from the run's thread.
    void Hand(TStoreRow Row);

    // On the writer's thread, as a run starts: the store of this run is Name; none without.
    void BeginUse(const std::string& Name);
    // The run's store's name while its file is there; empty when it is not.
    std::string Used() const;

    TRowOutcome Append(const TLocalTime& Time, const std::string& Row) override;
    const TFileWords& Words() const override { return Words_; }
    bool RowsCount() const override { return false; }

  private:
    std::string PathOf(const std::string& Name) const;
    TRowOutcome Failed(const std::string& What, const std::string& Why);

    std::string Folder_;
    TFileWords Words_{"run store", "store row", "", ""};
    std::mutex Mutex_;
    std::deque<TStoreRow> Handed_;
    // The writer's thread's own.
    std::string Name_;
    std::unique_ptr<TRunStoreWriter> Store_;
    std::shared_ptr<std::atomic<int64_t>> Held_;
    bool Failed_ = false;
};

}  // namespace quillon
