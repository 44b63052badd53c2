#pragma once

#include <string>

#include "store/Sqlite.h"

namespace quillon {

// The store's tables: meta (key, value: the format and its version), run (its plan and start),
// marks (kind, run seconds, text) and seconds: a row per second of the run, with each relay's
// min, max, sum and count (min1 .. count8), NULL for a relay that read nothing in it.
std::string RunStoreTablesSql();

// The seconds table's relay columns, "min1, max1, sum1, count1, min2, ...".
std::string RelayColumnsSql();

// Why Db is not a run store this program reads: no meta table, another format, another
// version. Empty when it is one.
std::string RunStoreFormatFault(TSqlite& Db);

}  // namespace quillon
