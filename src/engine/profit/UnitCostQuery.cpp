/*
 * Builds the SQL text of the unit-cost calculation. optionsFor picks a site's rounding, and
 * commonTables strings the six grouped table expressions together from the stored options. chain
 * and averageCost give the fallback expression, which reads the fixed column names those tables
 * define. costTable puts both into one statement with its own with clause and joins every table to
 * spxx on the four keys.
 */
#include "UnitCostQuery.h"

#include <utility>

namespace {
// The four product keys, in the order used by spxx's union and by every grouped table's select
// list and group by.
const QString kKeys = QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码");
}

UnitCostQuery::Options UnitCostQuery::optionsFor(Site site)
{
    // Worked cases: StockValuation gives (true, true), ProfitPages gives (true, false) and
    // Commission gives (false, false); periods and filters stay empty.
    Options o;
    o.roundTotalPurchaseSum = site != Site::Commission;
    o.roundOtherSums = site == Site::StockValuation;
    return o;
}

UnitCostQuery::UnitCostQuery(Options options)
    : m_options(std::move(options))
{
}

QString UnitCostQuery::keysEqual(const QString &a, const QString &b)
{
    // A null key on either side never compares equal, so a product with a null key matches no
    // grouped row.
    return QStringLiteral("%1.商品大类 = %2.商品大类 and %1.商品名称 = %2.商品名称 and %1.商品规格 = %2.商品规格"
                          " and %1.商品编码 = %2.商品编码")
        .arg(a, b);
}

QString UnitCostQuery::leftJoin(const QString &alias)
{
    // The left side is always spxx, so these joins only fit a query whose from clause is spxx.
    return QStringLiteral(" left join %1 on ").arg(alias) + keysEqual(QStringLiteral("spxx"), alias);
}

SqlCondition UnitCostQuery::groupedTable(const QString &name, const QString &table, const QString &quantityColumn,
                                         const QString &quantityAlias, const QString &amountAlias, bool roundQuantity,
                                         const SqlCondition &condition)
{
    // Only the quantity sum is rounded; the amount sum of 合计 never is. For example, a quantity
    // total of 2.00004 becomes 2.0 while its amount stays as summed.
    const QString quantity = roundQuantity ? QStringLiteral("round(amount_sum(%1), 4)").arg(quantityColumn)
                                           : QStringLiteral("amount_sum(%1)").arg(quantityColumn);
    SqlCondition part;
    // The where 1=1 lets condition be empty or begin with " and ..."; the group by follows it, so
    // the condition filters rows before grouping.
    part.sql = QStringLiteral("%1 as (select %2, %3 as %4, amount_sum(合计) as %5 from %6 where 1=1")
                   .arg(name, kKeys, quantity, quantityAlias, amountAlias, table);
    part += condition;
    part.sql += QStringLiteral(" group by %1)").arg(kKeys);
    return part;
}

SqlCondition UnitCostQuery::commonTables() const
{
    const bool r = m_options.roundOtherSums;
    SqlCondition t;
    // The union without all merges a product found in both tables into one row, so each left join
    // below meets one spxx row per product.
    t.sql = QStringLiteral("spxx as (select %1 from yprk group by %1 union select %1 from ypck group by %1), ").arg(kKeys);
    // There is no condition here: every purchase row ever, rounded by its own flag.
    t += groupedTable(QStringLiteral("yprkall"), QStringLiteral("yprk"), QStringLiteral("入库数量"),
                      QStringLiteral("累计入库数量"), QStringLiteral("累计入库金额"), m_options.roundTotalPurchaseSum);
    t += QStringLiteral(", ");
    t += groupedTable(QStringLiteral("yprk1"), QStringLiteral("yprk"), QStringLiteral("入库数量"),
                      QStringLiteral("入库数量1"), QStringLiteral("入库金额1"), r, m_options.periodIn);
    t += QStringLiteral(", ");
    t += groupedTable(QStringLiteral("yprk2"), QStringLiteral("yprk"), QStringLiteral("入库数量"),
                      QStringLiteral("入库数量2"), QStringLiteral("入库金额2"), r, m_options.periodEndIn);
    t += QStringLiteral(", ");
    // Returns left out: the last resort when returns cancel all purchases.
    SqlCondition positive = groupedTable(QStringLiteral("yprk3g"), QStringLiteral("yprk"), QStringLiteral("入库数量"),
                                         QStringLiteral("入库数量3"), QStringLiteral("入库金额3"), r,
                                         {QStringLiteral(" and 入库数量 > 0"), {}});
    t += positive;
    // The filter on the (possibly rounded) group sum keeps only groups above zero, so a product
    // without one gets nulls here through the left join.
    t += QStringLiteral(", yprk3 as (select * from yprk3g where 入库数量3 > 0), ");
    // The sales filter comes before the period condition, and both follow where 1=1.
    t += groupedTable(QStringLiteral("ypck1"), QStringLiteral("ypck"), QStringLiteral("出库数量"),
                      QStringLiteral("出库数量1"), QStringLiteral("出库金额1"), r,
                      m_options.salesFilter + m_options.periodOut);
    return t;
}

QString UnitCostQuery::averageCost()
{
    // Worked case: 10 bought for 50 and 10 returned gives 累计入库数量 0, so a positive-row group of 10
    // for 50 gives a cost of 5.
    return QStringLiteral("iif(yprkall.累计入库数量 = 0 or yprkall.累计入库数量 is null, "
                          "iif(yprk3.入库数量3 = 0 or yprk3.入库数量3 is null, 0, yprk3.入库金额3 / yprk3.入库数量3), "
                          "yprkall.累计入库金额 / yprkall.累计入库数量)");
}

QString UnitCostQuery::chain()
{
    // Worked case: 出库数量1 8 and 入库数量1 5 fail step 1; 入库数量2 20 for 100 gives 5. A null 出库数量1 makes
    // each test null, which iif takes as false, so step 1 is used.
    return QStringLiteral("iif(yprk1.入库数量1 is null or yprk1.入库数量1 = 0 or yprk1.入库数量1 < ypck1.出库数量1, "
                          "iif(yprk2.入库数量2 is null or yprk2.入库数量2 = 0 or yprk2.入库数量2 < ypck1.出库数量1, ")
        + averageCost()
        + QStringLiteral(", yprk2.入库金额2 / yprk2.入库数量2), yprk1.入库金额1 / yprk1.入库数量1)");
}

SqlCondition UnitCostQuery::costTable(const SqlCondition &productFilter) const
{
    SqlCondition s;
    s.sql = QStringLiteral("with ");
    s += commonTables();
    // ypck1 is left-joined too, so every product of spxx gives one row, even without sales.
    s.sql += QStringLiteral(" select spxx.商品大类, spxx.商品名称, spxx.商品规格, spxx.商品编码, ") + chain()
        + QStringLiteral(" as 单件成本 from spxx") + leftJoin(QStringLiteral("yprkall")) + leftJoin(QStringLiteral("yprk1"))
        + leftJoin(QStringLiteral("yprk2")) + leftJoin(QStringLiteral("yprk3")) + leftJoin(QStringLiteral("ypck1"))
        + QStringLiteral(" where 1=1");
    s += productFilter;
    return s;
}
