/*
 * Reads a run store through read-only connections, either whole or as a range of its seconds. The
 * whole read goes step by step (format, length, head, marks, seconds), and each step runs only
 * while the shared Fault is still empty. The range read checks neither format nor length and goes
 * straight to the seconds table. Both hand rows to a callback as they are stepped, so the seconds
 * are never all held in memory.
 */
#include "store/RunStoreReader.h"

#include <filesystem>

#include "store/RunStoreFormat.h"
#include "store/Sqlite.h"

namespace quillon {

namespace {

// A file shorter than its header says was cut: its last pages would read as zeros, which
// SQLite may take for rows. Not so for a store in WAL mode, whose newest pages may be in the
// WAL beside it.
std::string CutShortFault(TSqlite& Db, const std::string& Path) {
    std::string Fault;
    TSqliteStatement Mode(Db, "PRAGMA journal_mode", Fault);
    if (!Fault.empty() || !Mode.Step(Fault) || Mode.Text(0) == "wal") {
        return Fault;
    }
    // The database's own idea of its length: 100 pages of 4096 bytes make 409600, so a file of
    // 400000 bytes is reported as cut short. A longer file passes.
    TSqliteStatement Size(Db,
                          "SELECT page_count * page_size FROM pragma_page_count(), "
                          "pragma_page_size()",
                          Fault);
    if (!Fault.empty() || !Size.Step(Fault)) {
        return Fault;
    }
    std::error_code Error;
    const auto Bytes = static_cast<int64_t>(std::filesystem::file_size(Path, Error));
    // Error comes first: a failed file_size returns a value that turns into -1 here and would look
    // like a short file.
    if (!Error && Bytes < Size.Integer(0)) {
        return "cut short: " + std::to_string(Bytes) + " bytes of its " +
               std::to_string(Size.Integer(0));
    }
    return {};
}

void ReadHead(TSqlite& Db, TStoreRead& Read) {
    TSqliteStatement Run(Db, "SELECT plan, started FROM run WHERE id = 1", Read.Fault);
    if (!Read.Fault.empty()) {
        return;
    }
    if (!Run.Step(Read.Fault)) {
        // Step returns false both for no row and for an error; only an empty Fault means that the
        // row is missing.
        Read.Fault = Read.Fault.empty() ? "its run's plan is missing" : Read.Fault;
        return;
    }
    Read.Head = {Run.Text(0), Run.Text(1)};
    Run.Reset();
}

void ReadMarks(TSqlite& Db, TStoreRead& Read) {
    // SQLite numbers the marks itself as they are inserted, so the order of id is the order of
    // writing.
    TSqliteStatement Marks(Db, "SELECT kind, secs, text FROM marks ORDER BY id", Read.Fault);
    while (Read.Fault.empty() && Marks.Step(Read.Fault)) {
        Read.Marks.push_back({Marks.Text(0), Marks.Real(1), Marks.Text(2)});
    }
}

void ReadSeconds(TSqlite& Db, TStoreRead& Read,
                 const std::function<void(const TStoreSecond&)>& EachSecond) {
    const std::string Sql = "SELECT second, " + RelayColumnsSql() + " FROM seconds ORDER BY second";
    TSqliteStatement Seconds(Db, Sql.c_str(), Read.Fault);
    // One Row serves the whole loop, and the callback gets a reference to it: a caller that wants
    // to keep a second must copy it.
    TStoreSecond Row;
    while (Read.Fault.empty() && Seconds.Step(Read.Fault)) {
        Row.Second = Seconds.Integer(0);
        for (int Relay = 0; Relay < kRelayCount; ++Relay) {
            // Column 0 is the second, then come four columns a relay: for Relay 2 (the third
            // relay) At is 9, so min, max, sum and count are columns 9 to 12.
            const int At = 1 + Relay * 4;
            TStoreSummary& S = Row.Relays[Relay];
            if (Seconds.IsNull(At + 3)) {
                // Clears what the previous second left in the reused Row; otherwise a silent relay
                // would repeat its old readings.
                S = {};
                continue;
            }
            S = {Seconds.Real(At), Seconds.Real(At + 1), Seconds.Real(At + 2),
                 Seconds.Integer(At + 3)};
            // The writer stores NULLs for a count of 0, so a stored count must be positive. A bad
            // row ends the read before it is counted or passed on, but earlier seconds have
            // already gone to the callback.
            if (S.Count <= 0 || !(S.Min <= S.Max)) {
                Read.Fault = "damaged: second " + std::to_string(Row.Second) + " of relay " +
                             std::to_string(Relay + 1) + " makes no sense";
                return;
            }
        }
        ++Read.Seconds;
        EachSecond(Row);
    }
}

}  // namespace

TStoreRead ReadRunStore(const std::string& Path, const std::function<bool(const TStoreHead&)>& Head,
                        const std::function<void(const TStoreSecond&)>& EachSecond) {
    TStoreRead Read;
    std::error_code Error;
    if (!std::filesystem::is_regular_file(Path, Error)) {
        Read.Fault = Error ? Error.message() : "no such file";
        return Read;
    }
    TSqlite Db(Path, true, Read.Fault);
    if (Read.Fault.empty()) {
        Read.Fault = RunStoreFormatFault(Db);
    }
    if (Read.Fault.empty()) {
        Read.Fault = CutShortFault(Db, Path);
    }
    if (Read.Fault.empty()) {
        ReadHead(Db, Read);
    }
    // A refusal by Head is no fault: the result has the head, no marks, no seconds and an empty
    // Fault.
    if (Read.Fault.empty() && !Head(Read.Head)) {
        return Read;
    }
    if (Read.Fault.empty()) {
        ReadMarks(Db, Read);
    }
    if (Read.Fault.empty()) {
        ReadSeconds(Db, Read, EachSecond);
    }
    return Read;
}

std::string ReadStoreSeconds(const std::string& Path, int32_t Width, int64_t First, int64_t Last,
                             const std::function<void(const TStoreSecond&)>& Each) {
    std::string Fault;
    TSqlite Db(Path, true, Fault);
    if (!Fault.empty()) {
        return Fault;
    }
    std::string Sql;
    if (Width == 1) {
        Sql = "SELECT second, " + RelayColumnsSql() +
              " FROM seconds WHERE second BETWEEN ?1 AND ?2 ORDER BY second";
    } else {
        std::string Sums;
        for (int Relay = 1; Relay <= kRelayCount; ++Relay) {
            const std::string N = std::to_string(Relay);
            Sums +=
                ", min(min" + N + "), max(max" + N + "), sum(sum" + N + "), sum(count" + N + ")";
        }
        // Width goes into the SQL as text and must be positive. With Width 16, First 2 and Last 3
        // the range is seconds 32 to 63, so whole buckets are summed: 32 to 47 divide down to
        // bucket 2, 48 to 63 to bucket 3. A bucket without rows gives no row.
        const std::string W = std::to_string(Width);
        Sql = "SELECT second / " + W + " AS bucket" + Sums +
              " FROM seconds WHERE second BETWEEN ?1 * " + W + " AND ?2 * " + W + " + " + W +
              " - 1 GROUP BY bucket ORDER BY bucket";
    }
    TSqliteStatement Rows(Db, Sql.c_str(), Fault);
    Rows.Bind(1, First);
    Rows.Bind(2, Last);
    TStoreSecond Row;
    while (Fault.empty() && Rows.Step(Fault)) {
        Row.Second = Rows.Integer(0);
        for (int Relay = 0; Relay < kRelayCount; ++Relay) {
            const int At = 1 + Relay * 4;
            // SQL's sum skips NULLs and is NULL only when all its inputs are, so a bucket's relay
            // is empty only if it read nothing in any stored second of it.
            Row.Relays[Relay] = Rows.IsNull(At + 3)
                                    ? TStoreSummary{}
                                    : TStoreSummary{Rows.Real(At), Rows.Real(At + 1),
                                                    Rows.Real(At + 2), Rows.Integer(At + 3)};
        }
        Each(Row);
    }
    return Fault;
}

}  // namespace quillon
