#pragma once

struct sqlite3;

// Our own SQL functions on the driver's handle: round with ties to even (in place
// of SQLite's), year/month/day giving integers, Str and format as the lists use them.
namespace SqlFunctions {
bool registerAll(sqlite3 *handle);
}
