#pragma once

struct sqlite3;

// Our own SQL functions on the driver's handle: round with ties to even (in place
// of SQLite's), year/month/day giving integers, Str and format as the lists use them,
// the exact money sums amount_sum (REAL) and amount_sum_text (exact decimal text),
// and amount_add/amount_sub/amount_value over exact decimal texts (the product totals).
namespace SqlFunctions {
bool registerAll(sqlite3 *handle);
}
