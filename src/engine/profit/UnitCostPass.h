#pragma once
#include "SqlCondition.h"
#include "UnitCostQuery.h"

#include <QDate>

// The unit cost of UnitCostQuery (the same chain, sums and rounding) for the
// products sold in a period, from one read of each movement table instead of
// one per grouped table. Two table expressions:
//   ypck1  the period's sales per product, with the caller's sales filter:
//          出库数量1, 出库金额1
//   yprkp  every purchase figure of the chain per product sold in the period
//          (every product for all time), as conditional sums over one read of
//          yprk: 累计入库数量, 累计入库金额, 入库数量1, 入库金额1,
//          入库数量2, 入库金额2, 入库数量3, 入库金额3
// A product without rows of a kind has null figures of that kind, as the
// grouped tables' left joins give. purchaseJoins() puts yprkp under the names
// the chain reads, so "select " + UnitCostQuery::chain() + " from ypck1" +
// purchaseJoins("ypck1") is the unit cost of each product sold.
class UnitCostPass
{
public:
    explicit UnitCostPass(UnitCostQuery::Options options);

    // "ypck1 as (...)"
    SqlCondition salesTable() const;
    // "yprkp as materialized (...)"; reads ypck1 for the products sold.
    SqlCondition purchaseTable() const;
    // The same table for a period whose purchases up to its end are those
    // before `afterLast` (a period's PeriodBounds): the sums over all rows
    // come from the running totals per product, those up to the end are the
    // totals less the rows from afterLast on (or without a date), and only the
    // period's rows and those after it are read, through the date index.
    // Exact sums less exact sums: the same numbers as purchaseTable() gives.
    SqlCondition purchaseTableFromTotals(const QDate &afterLast) const;

    // " left join yprkp as yprkall on <keys> ... as yprk1 ... as yprk2 ... as yprk3".
    static QString purchaseJoins(const QString &alias);
    // " and <alias>.<key> is not null" for the four keys: the rows the
    // product list of UnitCostQuery joins (a null key matches nothing).
    static QString keysPresent(const QString &alias);

private:
    QString purchaseFigures() const;

    UnitCostQuery::Options m_options;
};
