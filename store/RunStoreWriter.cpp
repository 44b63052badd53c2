/*
 * Creates or continues a run store and appends batches to it. Open sets the journal mode, makes or
 * checks the tables and only then prepares the two insert statements, which need those tables to
 * exist. Write reuses these statements for each batch inside one transaction. Close drops them
 * before it folds the WAL into the file and closes the connection, and the destructor calls it
 * too.
 */
#include "store/RunStoreWriter.h"

#include <filesystem>

#include "store/RunStoreFormat.h"

namespace quillon {

namespace {

// One parameter for the second and four for each relay: with eight relays, 33 in all. OR REPLACE
// means that a second written again replaces the whole earlier row; the two are not merged.
std::string InsertSecondSql() {
    std::string Values = "?";
    for (int i = 0; i < kRelayCount * 4; ++i) {
        Values += ", ?";
    }
    return "INSERT OR REPLACE INTO seconds(second, " + RelayColumnsSql() + ") VALUES (" + Values +
           ")";
}

// Empty when Db holds a new store's tables and head, else why not.
std::string MakeTables(TSqlite& Db, const TStoreHead& Head) {
    // Tables, format and run row go in as one transaction, so a failure midway leaves no half-made
    // store behind.
    std::string Fault = Db.Execute("BEGIN");
    if (Fault.empty()) {
        Fault = Db.Execute(RunStoreTablesSql().c_str());
    }
    if (Fault.empty()) {
        TSqliteStatement Meta(
            Db, "INSERT INTO meta(key, value) VALUES ('format', ?), ('version', ?)", Fault);
        Meta.Bind(1, std::string(kRunStoreFormat));
        Meta.Bind(2, kRunStoreVersion);
        if (Fault.empty()) {
            Meta.Step(Fault);
        }
    }
    if (Fault.empty()) {
        TSqliteStatement Run(Db, "INSERT INTO run(id, plan, started) VALUES (1, ?, ?)", Fault);
        Run.Bind(1, Head.Plan);
        Run.Bind(2, Head.Started);
        if (Fault.empty()) {
            Run.Step(Fault);
        }
    }
    if (Fault.empty()) {
        Fault = Db.Execute("COMMIT");
    }
    if (!Fault.empty()) {
        // The result is dropped on purpose: Fault keeps the first error, even when BEGIN failed
        // and there is nothing to roll back.
        Db.Execute("ROLLBACK");
    }
    return Fault;
}

}  // namespace

struct TRunStoreWriter::TStatements {
    // Both statements may share one Fault, since a successful prepare leaves it untouched.
    TStatements(TSqlite& Db, std::string& Fault)
        : Second(Db, InsertSecondSql().c_str(), Fault),
          Mark(Db, "INSERT INTO marks(kind, secs, text) VALUES (?, ?, ?)", Fault) {}
    TSqliteStatement Second;
    TSqliteStatement Mark;
};

TRunStoreWriter::TRunStoreWriter() = default;

TRunStoreWriter::~TRunStoreWriter() {
    Close();
}

std::unique_ptr<TRunStoreWriter> TRunStoreWriter::Open(const std::string& Path,
                                                       const TStoreHead& Head, std::string& Fault) {
    std::error_code Error;
    // Must be asked before the connection is opened, because opening creates a missing file.
    const bool Existed = std::filesystem::exists(Path, Error);
    std::unique_ptr<TRunStoreWriter> Store(new TRunStoreWriter());
    Store->Db_ = std::make_unique<TSqlite>(Path, false, Fault);
    TSqlite& Db = *Store->Db_;
    if (Fault.empty()) {
        // NORMAL: a power cut may lose the last batches, never the file's sense.
        Fault = Db.Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    }
    if (Fault.empty()) {
        // Head is used only for a new file; an existing store keeps the plan and start it has.
        Fault = Existed ? RunStoreFormatFault(Db) : MakeTables(Db, Head);
    }
    if (Fault.empty()) {
        Store->Statements_ = std::make_unique<TStatements>(Db, Fault);
    }
    if (!Fault.empty()) {
        return nullptr;
    }
    return Store;
}

// Needs a store that Open returned and that is not yet closed, since Close drops the statements
// used here. After the first fault the remaining rows are skipped and the whole batch is rolled
// back.
std::string TRunStoreWriter::Write(const TStoreBatch& Batch) {
    TSqlite& Db = *Db_;
    std::string Fault = Db.Execute("BEGIN");
    TSqliteStatement& Second = Statements_->Second;
    for (const TStoreSecond& Row : Batch.Seconds) {
        if (!Fault.empty()) {
            break;
        }
        Second.Bind(1, Row.Second);
        for (int Relay = 0; Relay < kRelayCount; ++Relay) {
            const TStoreSummary& S = Row.Relays[Relay];
            // Parameter 1 is the second, so the first relay takes 2 to 5 and the eighth 30 to 33.
            const int At = 2 + Relay * 4;
            if (S.Count == 0) {
                // Bindings outlive a Step, so the NULLs must be bound explicitly; otherwise the
                // previous second's values would be stored again.
                for (int k = 0; k < 4; ++k) {
                    Second.BindNull(At + k);
                }
                continue;
            }
            Second.Bind(At, S.Min);
            Second.Bind(At + 1, S.Max);
            Second.Bind(At + 2, S.Sum);
            Second.Bind(At + 3, S.Count);
        }
        Second.Step(Fault);
    }
    TSqliteStatement& Mark = Statements_->Mark;
    for (const TStoreMark& Row : Batch.Marks) {
        if (!Fault.empty()) {
            break;
        }
        Mark.Bind(1, Row.Kind);
        Mark.Bind(2, Row.Secs);
        Mark.Bind(3, Row.Text);
        Mark.Step(Fault);
    }
    if (Fault.empty()) {
        Fault = Db.Execute("COMMIT");
    }
    if (!Fault.empty()) {
        Db.Execute("ROLLBACK");
    }
    return Fault;
}

std::string TRunStoreWriter::Close() {
    if (!Db_ || !Db_->IsOpen()) {
        return {};
    }
    // The statements go first, because SQLite will not close a connection normally while one is
    // open.
    Statements_.reset();
    std::string Fault = Db_->Execute("PRAGMA journal_mode=DELETE");
    // Closes even when the mode change failed; the earlier fault is the one returned. A second
    // call finds the connection closed and returns empty.
    const std::string Closed = Db_->Close();
    return Fault.empty() ? Closed : Fault;
}

}  // namespace quillon
