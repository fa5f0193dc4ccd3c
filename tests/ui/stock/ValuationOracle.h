#pragma once
#include "StockValuationQuery.h"

// The valuation statement as it stood before the product totals, kept as the
// tests' oracle.
namespace ValuationOracle {
SqlCondition build(const StockValuationQuery::Request &request);
}
