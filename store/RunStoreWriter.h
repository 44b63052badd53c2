#pragma once

#include <memory>
#include <string>

#include "store/RunStore.h"
#include "store/Sqlite.h"

namespace quillon {

// A run's store open to write: an SQLite file in WAL mode, each batch one transaction, so a
// crash or a power cut loses at most the batch being written.
class TRunStoreWriter {
  public:
    // Opens the store at Path, made with its tables and Head when new; a store already there
    // (a run gone on with) is written on when it is of this format and version. Null, and
    // Fault says why, when it cannot be.
    static std::unique_ptr<TRunStoreWriter> Open(const std::string& Path, const TStoreHead& Head,
                                                 std::string& Fault);
    ~TRunStoreWriter();
    TRunStoreWriter(const TRunStoreWriter&) = delete;
    TRunStoreWriter& operator=(const TRunStoreWriter&) = delete;

    // Empty when the batch went in, else why not.
    std::string Write(const TStoreBatch& Batch);
    // Ends the writing: what the WAL holds goes into the file, which then stands alone (no WAL
    // beside it), so its size and digest stay what they are. Empty when done, else why not.
    std::string Close();

  private:
    struct TStatements;
    TRunStoreWriter();

    std::unique_ptr<TSqlite> Db_;
    std::unique_ptr<TStatements> Statements_;
};

}  // namespace quillon
