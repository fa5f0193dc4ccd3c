#pragma once
#include "PeriodCondition.h"
#include "SqlCondition.h"

#include <functional>
#include <vector>

class ProductNumbering;

// The reads a profit run shares with the commission run: a table's rows in
// parts side by side, and the purchase sums of the unit cost chain for the
// products a run's sales name.
namespace CostPasses {

// " and <alias>.rowid between ? and ?" for each run of a table's row numbers
// that ReadConnections reads side by side.
std::vector<SqlCondition> rowParts(const QString &table, const QString &alias);

// "ypck as lr", read through the date index when the period's sales are few
// beside the table (a month, a year of many): each part of the rows then
// walks the period's index entries, which hold the row number, and fetches
// only its own rows. `period` is a condition on lr.出库日期.
QString salesSource(const SqlCondition &period);

// Every product with sales rows, each with every sum of the chain over all
// time (the period's, up to its end, all and the positive rows, and the
// quantity sold) from the running totals per product: the exact sums the rows
// would give. Throws PlainRow::NotPlain for a total that is no number.
void readRunningTotals(ProductNumbering &products);

// Every purchase of the products numbered (others are passed over) added to
// their sums, in parts side by side: all rows, the period's and those up to
// its end. Throws PlainRow::NotPlain for a value the pass does not copy
// SQLite's handling of.
void addPurchases(ProductNumbering &products, const PeriodValues &period);

// work(part) for parts 0 .. parts-1 side by side, each in a thread of its own
// (the first in the caller's), and waits for all: the held sales of each
// part costed once the unit costs are known. work must not throw.
void sideBySide(size_t parts, const std::function<void(size_t part)> &work);

}
