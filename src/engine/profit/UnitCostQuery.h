#pragma once
#include "SqlCondition.h"

#include <QString>

// The cost of one unit sold in a period, per product (the four key columns),
// worked out in SQL: purchases and sales grouped per product, joined to the
// list of all products, and a fallback chain that takes the first usable
// average purchase price:
//   1. the period's purchases, when there are some and no fewer than the
//      period's sales (with the caller's sales filter);
//   2. else all purchases up to the end of the period, on the same test;
//   3. else all purchases ever, returns included (AverageCost);
//   4. else the purchase rows with a positive quantity; else 0.
// A division is only reached on the branch that takes it.
//
// The grouped tables are common table expressions with fixed names and
// columns, which the chain and the callers' outer queries use:
//   spxx     every product in yprk or ypck: 商品大类, 商品名称, 商品规格, 商品编码
//   yprkall  all purchases:                    累计入库数量, 累计入库金额
//   yprk1    purchases in the period:          入库数量1, 入库金额1
//   yprk2    purchases up to the period end:   入库数量2, 入库金额2
//   yprk3    purchase rows with quantity > 0:  入库数量3, 入库金额3 (only groups > 0)
//   ypck1    sales in the period, filtered:    出库数量1, 出库金额1
// (All purchases are "yprkall", not "yprk": a table expression must not
// shadow the real table that the others read.)
//
// Join form (valuation, final profit):
//   "with " + q.commonTables() + " select ... " + UnitCostQuery::chain()
//   + " from spxx" + leftJoin("yprkall") + ... + leftJoin("ypck1")
// Cost-table form (customer and employee profit, commission):
//   "left join (" + q.costTable(productFilter) + ") as spcb on <keys>"
class UnitCostQuery
{
public:
    struct Options
    {
        SqlCondition periodIn;    // 入库日期 in the period (PeriodCondition)
        SqlCondition periodEndIn; // 入库日期 up to the period end (PeriodEndCondition)
        SqlCondition periodOut;   // 出库日期 in the period
        SqlCondition salesFilter; // extra ypck1 conditions (" and ..."), before periodOut
        // Quantity sums rounded to 4 places: in yprkall, and in the other tables.
        bool roundTotalPurchaseSum = true;
        bool roundOtherSums = true;
    };

    // The places that value stock or profit, and how each rounds its sums:
    //   StockValuation  all quantity sums to 4 places
    //   ProfitPages     customer and employee profit, final-profit summary:
    //                   the all-purchases sum to 4 places, the others unrounded
    //   Commission      nothing rounded
    enum class Site { StockValuation, ProfitPages, Commission };
    // Options with the site's rounding; the caller adds periods and filters.
    static Options optionsFor(Site site);

    explicit UnitCostQuery(Options options);

    // The six table expressions, comma-separated, without the word "with".
    SqlCondition commonTables() const;
    // A complete statement (with its own "with") giving 商品大类, 商品名称,
    // 商品规格, 商品编码 and 单件成本 (unrounded) for the products of spxx that
    // pass productFilter (" and ..." over spxx's columns, may be empty).
    SqlCondition costTable(const SqlCondition &productFilter = {}) const;

    // The chain as an expression over the tables above.
    static QString chain();
    // Steps 3 and 4 of the chain alone.
    static QString averageCost();
    // " left join <alias> on" the four keys of spxx and alias.
    static QString leftJoin(const QString &alias);
    // The four keys of two aliases equal: "a.商品大类 = b.商品大类 and ...".
    static QString keysEqual(const QString &a, const QString &b);
    // "<name> as (select keys, sum(quantity) as quantityAlias, sum(合计) as
    // amountAlias from table where 1=1 <condition> group by keys)". The
    // quantity sum is rounded to 4 places when roundQuantity.
    static SqlCondition groupedTable(const QString &name, const QString &table, const QString &quantityColumn,
                                     const QString &quantityAlias, const QString &amountAlias, bool roundQuantity,
                                     const SqlCondition &condition = {});

private:
    Options m_options;
};
