/*
 * Wraps an SQLite connection and its prepared statements so that handles are released with their
 * objects and errors come back as text in a Fault string. A statement is prepared on an open
 * connection, bound, then stepped until Step returns false. Fault is written only on failure, so a
 * caller can pass the same string through several calls and test it once.
 */
#include "store/Sqlite.h"

#include <sqlite3.h>

#include "platform/SqlitePath.h"

namespace quillon {

TSqlite::TSqlite(const std::string& Path, bool ReadOnly, std::string& Fault) {
    const int Flags = ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(SqlitePath(Path).c_str(), &Db_, Flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails; it holds the message and
        // must still be closed.
        Fault = Db_ != nullptr ? sqlite3_errmsg(Db_) : "out of memory";
        sqlite3_close(Db_);
        Db_ = nullptr;
        return;
    }
    // Another connection holding the file a moment (a reader, a writer's checkpoint) is
    // waited for; a lock held longer is an error like any other.
    sqlite3_busy_timeout(Db_, 500);
    sqlite3_extended_result_codes(Db_, 1);
}

TSqlite::~TSqlite() {
    Close();
}

// Any rows the SQL yields are discarded, as no callback is given.
std::string TSqlite::Execute(const char* Sql) {
    char* Message = nullptr;
    if (sqlite3_exec(Db_, Sql, nullptr, nullptr, &Message) == SQLITE_OK) {
        return {};
    }
    // Copied before the free below, since SQLite owns the message's memory.
    std::string Text = Message != nullptr ? Message : LastError();
    sqlite3_free(Message);
    return Text;
}

std::string TSqlite::LastError() const {
    return Db_ != nullptr ? sqlite3_errmsg(Db_) : "not open";
}

std::string TSqlite::Close() {
    if (Db_ == nullptr) {
        return {};
    }
    std::string Fault;
    if (sqlite3_close(Db_) != SQLITE_OK) {
        Fault = sqlite3_errmsg(Db_);
        // A statement still open keeps it: closed once that goes.
        sqlite3_close_v2(Db_);
    }
    // Cleared even after a fault, so IsOpen turns false and a later Close does nothing.
    Db_ = nullptr;
    return Fault;
}

// Only the first statement in Sql is prepared. On failure Statement_ stays null, and Step then
// refuses to run.
TSqliteStatement::TSqliteStatement(TSqlite& Db, const char* Sql, std::string& Fault) : Db_(Db) {
    if (sqlite3_prepare_v2(Db.Db(), Sql, -1, &Statement_, nullptr) != SQLITE_OK) {
        Fault = Db.LastError();
        sqlite3_finalize(Statement_);
        Statement_ = nullptr;
    }
}

TSqliteStatement::~TSqliteStatement() {
    sqlite3_finalize(Statement_);
}

void TSqliteStatement::Bind(int At, double Value) {
    sqlite3_bind_double(Statement_, At, Value);
}

void TSqliteStatement::Bind(int At, int64_t Value) {
    sqlite3_bind_int64(Statement_, At, Value);
}

void TSqliteStatement::Bind(int At, const std::string& Text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be passed.
    sqlite3_bind_text(Statement_, At, Text.data(), static_cast<int>(Text.size()), SQLITE_TRANSIENT);
}

void TSqliteStatement::BindNull(int At) {
    sqlite3_bind_null(Statement_, At);
}

bool TSqliteStatement::Step(std::string& Fault) {
    if (Statement_ == nullptr) {
        Fault = "no statement";
        return false;
    }
    const int Code = sqlite3_step(Statement_);
    if (Code == SQLITE_ROW) {
        return true;
    }
    if (Code != SQLITE_DONE) {
        // The message is read before the reset below, while it still belongs to this step.
        Fault = Db_.LastError();
    }
    // Makes the statement ready for new values but keeps the old bindings, unlike Reset, which
    // clears them too.
    sqlite3_reset(Statement_);
    return false;
}

void TSqliteStatement::Reset() {
    sqlite3_reset(Statement_);
    sqlite3_clear_bindings(Statement_);
}

// Columns count from 0, unlike parameters. Real and Integer give 0 for a NULL, so only this tells
// the two apart.
bool TSqliteStatement::IsNull(int Column) const {
    return sqlite3_column_type(Statement_, Column) == SQLITE_NULL;
}

double TSqliteStatement::Real(int Column) const {
    return sqlite3_column_double(Statement_, Column);
}

int64_t TSqliteStatement::Integer(int Column) const {
    return sqlite3_column_int64(Statement_, Column);
}

std::string TSqliteStatement::Text(int Column) const {
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length. A NULL becomes an empty string.
    const auto* Chars = reinterpret_cast<const char*>(sqlite3_column_text(Statement_, Column));
    return Chars != nullptr
               ? std::string(Chars, static_cast<size_t>(sqlite3_column_bytes(Statement_, Column)))
               : std::string();
}

}  // namespace quillon
