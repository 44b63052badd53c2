/*
 * Builds the SQL text shared by the store's writer and reader, and checks that an open database is
 * a store of the expected format and version. The table script and the column list both loop over
 * kRelayCount, so they name the same four columns for each relay.
 */
#include "store/RunStoreFormat.h"

#include "store/RunStore.h"

namespace quillon {

std::string RelayColumnsSql() {
    std::string Columns;
    for (int Relay = 1; Relay <= kRelayCount; ++Relay) {
        const std::string N = std::to_string(Relay);
        // The order min, max, sum, count is a contract: the reader and the writer find a relay's
        // values by position, four to a relay.
        Columns +=
            (Relay == 1 ? "" : ", ") + ("min" + N) + ", max" + N + ", sum" + N + ", count" + N;
    }
    return Columns;
}

std::string RunStoreTablesSql() {
    std::string Relays;
    for (int Relay = 1; Relay <= kRelayCount; ++Relay) {
        const std::string N = std::to_string(Relay);
        Relays +=
            ", min" + N + " REAL, max" + N + " REAL, sum" + N + " REAL, count" + N + " INTEGER";
    }
    // The CHECK limits run to a single row, which the reader then asks for by id 1.
    return "CREATE TABLE meta(key TEXT PRIMARY KEY, value NOT NULL) WITHOUT ROWID;"
           "CREATE TABLE run(id INTEGER PRIMARY KEY CHECK (id = 1), plan TEXT NOT NULL,"
           " started TEXT NOT NULL);"
           "CREATE TABLE marks(id INTEGER PRIMARY KEY, kind TEXT NOT NULL, secs REAL NOT NULL,"
           " text TEXT NOT NULL);"
           "CREATE TABLE seconds(second INTEGER PRIMARY KEY" +
           Relays + ");";
}

std::string RunStoreFormatFault(TSqlite& Db) {
    std::string Fault;
    TSqliteStatement Tables(Db, "SELECT count(*) FROM sqlite_schema WHERE name = 'meta'", Fault);
    // Fault is tested first, because Step on a statement that failed to prepare would overwrite
    // its message.
    if (!Fault.empty() || !Tables.Step(Fault)) {
        return Fault.empty() ? "no tables" : Fault;
    }
    if (Tables.Integer(0) == 0) {
        return "not a run store: it has no meta table";
    }
    TSqliteStatement Meta(Db, "SELECT key, value FROM meta", Fault);
    std::string Format;
    // Stays -1 when meta has no version row, so such a store is refused below.
    int64_t Version = -1;
    while (Fault.empty() && Meta.Step(Fault)) {
        if (Meta.Text(0) == "format") {
            Format = Meta.Text(1);
        } else if (Meta.Text(0) == "version") {
            Version = Meta.Integer(1);
        }
    }
    if (!Fault.empty()) {
        return Fault;
    }
    if (Format != kRunStoreFormat) {
        return "not a run store: its format is \"" + Format + "\", not \"" + kRunStoreFormat + "\"";
    }
    if (Version != kRunStoreVersion) {
        return "a run store of version " + std::to_string(Version) +
               "; this program reads version " + std::to_string(kRunStoreVersion);
    }
    return {};
}

}  // namespace quillon
