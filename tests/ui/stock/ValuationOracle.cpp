/*
 * Builds the stock valuation report as one SQL WITH statement. Grouped tables sum purchases (yprk)
 * and sales (ypck) per product over different date windows, and spxx lists every product key found
 * in either table. A final select left-joins each grouped table to spxx on the four key columns
 * and derives stock, cost, value and profit from them. build appends commonTables, the two further
 * sale tables, selectList and the filters in the order their text appears, which the positional ?
 * placeholders depend on.
 */
#include "ValuationOracle.h"

#include "Sql.h"

// Today's valuation statement, frozen as it was before the product totals:
// every per-product sum grouped afresh from the movement rows. The tests hold
// the fast statement to it.
namespace ValuationOracle {

using Request = StockValuationQuery::Request;

namespace {

// The four columns that together identify a product; every grouped table groups by them and every
// join compares all four.
const QString kKeys = QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码");

QString keysEqual(const QString &a, const QString &b)
{
    return QStringLiteral("%1.商品大类 = %2.商品大类 and %1.商品名称 = %2.商品名称 and %1.商品规格 = %2.商品规格"
                          " and %1.商品编码 = %2.商品编码")
        .arg(a, b);
}

// A left join keeps every spxx product even when this table has no group for it. Its columns are
// then null, which the iif(... is null ...) tests further on turn into 0 or a fallback.
QString leftJoin(const QString &alias)
{
    return QStringLiteral(" left join %1 on ").arg(alias) + keysEqual(QStringLiteral("spxx"), alias);
}

// Yields "name as (select keys, round(amount_sum(qty), 4) as quantityAlias, amount_sum(合计) as
// amountAlias from table where 1=1 ... group by keys)". The "where 1=1" lets any condition start
// with " and". The quantity sum is rounded to 4 places while the amount sum is left as summed.
SqlCondition groupedTable(const QString &name, const QString &table, const QString &quantityColumn,
                          const QString &quantityAlias, const QString &amountAlias, const SqlCondition &condition = {})
{
    SqlCondition part;
    part.sql = QStringLiteral("%1 as (select %2, round(amount_sum(%3), 4) as %4, amount_sum(合计) as %5 from %6 where 1=1")
                   .arg(name, kKeys, quantityColumn, quantityAlias, amountAlias, table);
    part += condition;
    part.sql += QStringLiteral(" group by %1)").arg(kKeys);
    return part;
}

// Unit cost over all time is the all-time purchase amount divided by the all-time quantity. When
// that quantity is 0 or null, it falls back to the positive-quantity purchases in yprk3, and to 0
// when those are missing too. Example: buying 2 for 10 and returning 2 for -10 sums to quantity 0,
// so the fallback gives 10 / 2 = 5.
QString averageCost()
{
    return QStringLiteral("iif(yprkall.累计入库数量 = 0 or yprkall.累计入库数量 is null, "
                          "iif(yprk3.入库数量3 = 0 or yprk3.入库数量3 is null, 0, yprk3.入库金额3 / yprk3.入库数量3), "
                          "yprkall.累计入库金额 / yprkall.累计入库数量)");
}

// Unit cost for the period's sales. It uses purchases in the period when their quantity is nonzero
// and covers the period's sales quantity, else purchases up to the period end under the same test,
// else averageCost. Example: 5 sold but 3 bought in the period fails the first test, so 8 units
// costing 40 up to the end give 5.
QString chain()
{
    return QStringLiteral("iif(yprk1.入库数量1 is null or yprk1.入库数量1 = 0 or yprk1.入库数量1 < ypck1.出库数量1, "
                          "iif(yprk2.入库数量2 is null or yprk2.入库数量2 = 0 or yprk2.入库数量2 < ypck1.出库数量1, ")
        + averageCost()
        + QStringLiteral(", yprk2.入库金额2 / yprk2.入库数量2), yprk1.入库金额1 / yprk1.入库数量1)");
}

// The shared grouped tables, all keyed by product: yprkall holds all-time purchases, yprk1
// purchases in the period and yprk2 purchases up to the period end. yprk3g and yprk3 hold
// positive-quantity purchases, and ypck1 holds sales in the period.
SqlCondition commonTables(const SqlCondition &periodIn, const SqlCondition &periodEndIn,
                          const SqlCondition &periodOut, const SqlCondition &salesFilter)
{
    SqlCondition t;
    // union, not union all, so a product found in both tables is listed once.
    t.sql = QStringLiteral("spxx as (select %1 from yprk group by %1 union select %1 from ypck group by %1), ").arg(kKeys);
    t += groupedTable(QStringLiteral("yprkall"), QStringLiteral("yprk"), QStringLiteral("入库数量"),
                      QStringLiteral("累计入库数量"), QStringLiteral("累计入库金额"));
    t += QStringLiteral(", ");
    t += groupedTable(QStringLiteral("yprk1"), QStringLiteral("yprk"), QStringLiteral("入库数量"),
                      QStringLiteral("入库数量1"), QStringLiteral("入库金额1"), periodIn);
    t += QStringLiteral(", ");
    t += groupedTable(QStringLiteral("yprk2"), QStringLiteral("yprk"), QStringLiteral("入库数量"),
                      QStringLiteral("入库数量2"), QStringLiteral("入库金额2"), periodEndIn);
    t += QStringLiteral(", ");
    t += groupedTable(QStringLiteral("yprk3g"), QStringLiteral("yprk"), QStringLiteral("入库数量"),
                      QStringLiteral("入库数量3"), QStringLiteral("入库金额3"), {QStringLiteral(" and 入库数量 > 0"), {}});
    // yprk3 keeps only groups whose rounded quantity sum is above 0, so a product without such
    // purchases has no yprk3 row and averageCost reads it as null.
    t += QStringLiteral(", yprk3 as (select * from yprk3g where 入库数量3 > 0), ");
    // The customer and seller texts reach only ypck1, so they narrow the period's sales and leave
    // the all-time and up-to-end columns as they are.
    t += groupedTable(QStringLiteral("ypck1"), QStringLiteral("ypck"), QStringLiteral("出库数量"),
                      QStringLiteral("出库数量1"), QStringLiteral("出库金额1"), salesFilter + periodOut);
    return t;
}

}

namespace {

// The backslash is declared as the LIKE escape character, so a pattern can match a literal % or _
// written after it.
QString like(const QString &column)
{
    return QStringLiteral(" and %1 like ? escape '\\'").arg(column);
}

// The product texts of the query panel over spxx's columns. Class, name and
// code are tested even when empty ("contains nothing" matches every text).
SqlCondition productFilter(const StockValuationQuery::Request &r)
{
    SqlCondition f;
    f.sql = like(QStringLiteral("spxx.商品大类")) + like(QStringLiteral("spxx.商品名称"));
    f.binds = {Sql::containsPattern(r.productClass.trimmed()), Sql::containsPattern(r.productName.trimmed())};
    // Unlike class, name and code, the spec adds a test only when typed. Its value is appended
    // right after its like clause, so the ? marks and values keep the same order.
    if (!r.productSpec.trimmed().isEmpty()) {
        f.sql += like(QStringLiteral("spxx.商品规格"));
        f.binds.append(Sql::containsPattern(r.productSpec.trimmed()));
    }
    f.sql += like(QStringLiteral("spxx.商品编码"));
    f.binds.append(Sql::containsPattern(r.productCode.trimmed()));
    return f;
}

// Columns are unqualified because this condition goes inside the ypck1 grouped table, where ypck
// is the only table; each text is tested only when typed.
SqlCondition personFilter(const StockValuationQuery::Request &r)
{
    SqlCondition f;
    if (!r.customer.trimmed().isEmpty()) {
        f.sql += like(QStringLiteral("客户"));
        f.binds.append(Sql::containsPattern(r.customer.trimmed()));
    }
    if (!r.seller.trimmed().isEmpty()) {
        f.sql += like(QStringLiteral("出库人"));
        f.binds.append(Sql::containsPattern(r.seller.trimmed()));
    }
    return f;
}

bool anyStockItem(const StockValuationQuery::Request &r)
{
    return r.stockAboveZero || r.stockZero || r.stockBelowZero;
}

// Stock now is all-time quantity in minus all-time quantity out, with a missing side counting as
// 0. Example: 10 bought and 4 sold gives 6; only 3 sold gives -3.
const QString kStockNow = QStringLiteral(
    "(iif(yprkall.累计入库数量 is null, 0, yprkall.累计入库数量) - iif(ypckall.累计出库数量 is null, 0, ypckall.累计出库数量))");
// The same difference over purchases and sales up to the period end.
const QString kStockAtEnd = QStringLiteral(
    "(iif(yprk2.入库数量2 is null, 0, yprk2.入库数量2) - iif(ypck2.出库数量2 is null, 0, ypck2.出库数量2))");

// Products that moved in the period; amounts compared at money precision, so
// a purchase and its full return leave no float residue that lists them.
QString movementCondition(const StockValuationQuery::Request &r)
{
    // Ticked stock items leave the choice to stockCondition. A typed customer or seller asks for
    // sales in the period, and with no product text either, a purchase or sale in the period is
    // required. Product text alone adds no movement test, so matching products are listed even
    // without movement.
    if (anyStockItem(r))
        return {};
    if (!r.customer.trimmed().isEmpty() || !r.seller.trimmed().isEmpty())
        return QStringLiteral(" and (ypck1.出库数量1 <> 0 or round(ypck1.出库金额1, 4) <> 0)");
    const bool noProductText = r.productClass.trimmed().isEmpty() && r.productName.trimmed().isEmpty()
        && r.productSpec.trimmed().isEmpty() && r.productCode.trimmed().isEmpty();
    if (noProductText)
        return QStringLiteral(" and (yprk1.入库数量1 <> 0 or round(yprk1.入库金额1, 4) <> 0"
                              " or ypck1.出库数量1 <> 0 or round(ypck1.出库金额1, 4) <> 0)");
    return {};
}

QString stockCondition(const StockValuationQuery::Request &r)
{
    QStringList tests;
    const QString now = QStringLiteral("round(") + kStockNow + QStringLiteral(", 3)");
    if (r.stockAboveZero)
        tests << now + QStringLiteral(" > 0");
    if (r.stockZero)
        tests << now + QStringLiteral(" = 0");
    if (r.stockBelowZero)
        tests << now + QStringLiteral(" < 0");
    return tests.isEmpty() ? QString() : QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Profit as a percentage of the all-time sales amount: (amount - averageCost × quantity) /
// |amount|, rounded to 3 places, then × 100. A zero amount gives 0, and a zero quantity counts the
// whole amount as profit. Example: 2 sold for 30 at average cost 10 gives 10 / 30 → 0.333 → 33.3.
// Dividing by the absolute amount keeps the sign of the profit.
QString rateNumber()
{
    const QString a = QStringLiteral("ypckall.累计出库金额");
    const QString q = QStringLiteral("ypckall.累计出库数量");
    return QStringLiteral("iif(%1 = 0, 0, round(iif(%2 = 0, %1, %1 - %3 * %2) / abs(%1), 3) * 100)")
        .arg(a, q, averageCost());
}

// The result columns: all-time and period quantities and amounts, stock now and at the period end,
// and their values at averageCost and at the chain cost. They also include the rate as text and as
// a number, unit cost, sales cost, and all-time and period profit. The chain expression is built
// once and repeated in each column that needs it.
QString selectList()
{
    const QString cost = chain();
    const QString average = averageCost();
    return QStringLiteral(
               " select spxx.商品大类, spxx.商品名称, spxx.商品规格, spxx.商品编码,"
               " round(yprkall.累计入库数量, 4) as 累计进货数量, round(yprk1.入库数量1, 4) as 进货数量,"
               " round(yprkall.累计入库金额, 3) as 累计进货金额, round(yprk1.入库金额1, 3) as 进货金额,"
               " round(ypckall.累计出库数量, 4) as 累计出货数量, round(ypck1.出库数量1, 4) as 出货数量,"
               " round(ypckall.累计出库金额, 3) as 累计出货金额, round(ypck1.出库金额1, 3) as 出货金额,")
        + QStringLiteral(" round(") + kStockNow + QStringLiteral(", 3) as 当前库存数,")
        + QStringLiteral(" round(") + kStockAtEnd + QStringLiteral(", 4) as 库存数,")
        + QStringLiteral(" round(") + kStockNow + QStringLiteral(" * ") + average + QStringLiteral(", 2) as 当前库存金额,")
        + QStringLiteral(" round(") + kStockAtEnd + QStringLiteral(" * ") + cost + QStringLiteral(", 2) as 库存金额,")
        + QStringLiteral(" Str(") + rateNumber() + QStringLiteral(") || '%' as 利润率,")
        + QStringLiteral(" round(") + cost + QStringLiteral(", 2) as 单件成本,")
        + QStringLiteral(" ") + cost + QStringLiteral(" * ypck1.出库数量1 as 销售成本,")
        + QStringLiteral(" ") + average + QStringLiteral(" * ypckall.累计出库数量 as 累计销售成本,")
        + QStringLiteral(" iif(ypckall.累计出库数量 = 0, ypckall.累计出库金额, ypckall.累计出库金额 - ") + average
        + QStringLiteral(" * ypckall.累计出库数量) as 累计利润,")
        + QStringLiteral(" ypck1.出库金额1 - ") + cost + QStringLiteral(" * ypck1.出库数量1 as 利润,")
        + QStringLiteral(" ") + rateNumber() + QStringLiteral(" as ") + QStringLiteral("利润率数值");
}

}

SqlCondition build(const StockValuationQuery::Request &r)
{
    // With allProducts, the person filter is dropped along with the where-filters below, so every
    // product in spxx is listed with unfiltered period sales.
    const SqlCondition salesFilter = r.allProducts ? SqlCondition() : personFilter(r);

    SqlCondition s;
    s.sql = QStringLiteral("with ");
    s += commonTables(PeriodCondition(r.period, QStringLiteral("入库日期")),
                      PeriodEndCondition(r.period, QStringLiteral("入库日期")),
                      PeriodCondition(r.period, QStringLiteral("出库日期")), salesFilter);
    s += QStringLiteral(", ");
    // ypckall and ypck2 come after commonTables without the sales filter, so all-time and
    // up-to-end sales count every customer and seller.
    s += groupedTable(QStringLiteral("ypckall"), QStringLiteral("ypck"), QStringLiteral("出库数量"),
                      QStringLiteral("累计出库数量"), QStringLiteral("累计出库金额"));
    s += QStringLiteral(", ");
    s += groupedTable(QStringLiteral("ypck2"), QStringLiteral("ypck"), QStringLiteral("出库数量"),
                      QStringLiteral("出库数量2"), QStringLiteral("出库金额2"),
                      PeriodEndCondition(r.period, QStringLiteral("出库日期")));
    s += selectList();
    s += QStringLiteral(" from spxx");
    // Each join compares only with spxx, and each grouped table has one row per key, so the result
    // keeps one row per spxx product.
    for (const char *alias : {"yprkall", "yprk3", "yprk2", "ypckall", "ypck2", "yprk1", "ypck1"})
        s += leftJoin(QLatin1String(alias));
    s += QStringLiteral(" where 1=1");
    // The three filters follow where 1=1 in this order; only productFilter carries binds.
    if (!r.allProducts) {
        s += movementCondition(r);
        s += productFilter(r);
        s += stockCondition(r);
    }
    s += QStringLiteral(" order by spxx.商品大类, spxx.商品名称, spxx.商品规格, spxx.商品编码");
    return s;
}

}
