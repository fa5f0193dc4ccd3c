#pragma once

struct sqlite3;

// Our own SQL functions on the driver's handle: round with ties to even (in place
// of SQLite's), year/month/day giving integers, Str and format as the lists use them,
// and the exact money sums amount_sum (REAL) and amount_sum_text (exact decimal text).
namespace SqlFunctions {
bool registerAll(sqlite3 *handle);
}
