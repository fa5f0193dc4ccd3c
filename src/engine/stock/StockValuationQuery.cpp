#include "StockValuationQuery.h"

#include "DateText.h"
#include "SettingsKeys.h"
#include "Sql.h"
#include "UnitCostQuery.h"

#include <QRegularExpression>

namespace StockValuationQuery {

namespace {

QString like(const QString &column)
{
    return QStringLiteral(" and %1 like ? escape '\\'").arg(column);
}

// The product texts of the query panel over spxx's columns. Class, name and
// code are tested even when empty ("contains nothing" matches every text).
SqlCondition productFilter(const Request &r)
{
    SqlCondition f;
    f.sql = like(QStringLiteral("spxx.商品大类")) + like(QStringLiteral("spxx.商品名称"));
    f.binds = {Sql::containsPattern(r.productClass.trimmed()), Sql::containsPattern(r.productName.trimmed())};
    if (!r.productSpec.trimmed().isEmpty()) {
        f.sql += like(QStringLiteral("spxx.商品规格"));
        f.binds.append(Sql::containsPattern(r.productSpec.trimmed()));
    }
    f.sql += like(QStringLiteral("spxx.商品编码"));
    f.binds.append(Sql::containsPattern(r.productCode.trimmed()));
    return f;
}

SqlCondition personFilter(const Request &r)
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

const QString kKeys = QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码");

// The period's sales of the customer or seller filter: the rows are found on
// the person's index, which holds the person and the date, and read in row
// order. Reading the whole table instead (the product index lacks the person)
// would fetch every sale by a seek of its own.
SqlCondition personRows(const Request &r)
{
    const bool byCustomer = !r.customer.trimmed().isEmpty();
    const QString column = byCustomer ? QStringLiteral("客户") : QStringLiteral("出库人");
    // The names are few beside the sales: each is found by one step along the
    // index and tested once, and only the matching names' entries are read.
    // The steps compare as the column does, so the names of one step differ
    // only in ASCII case, which the test ignores as well.
    SqlCondition found{QStringLiteral(" and rowid in (with recursive names(name) as (select min(%1) from ypck"
                                      " union all select (select min(%1) from ypck where %1 > names.name) from names"
                                      " where names.name is not null)"
                                      " select rowid from ypck indexed by %2 where %1 in (select name from names"
                                      " where name like ? escape '\\')")
                           .arg(column, byCustomer ? QStringLiteral("ypck_customer_sums") : QStringLiteral("ypck_seller_sums")),
                       {Sql::containsPattern(byCustomer ? r.customer.trimmed() : r.seller.trimmed())}};
    found += PeriodCondition(r.period, QStringLiteral("出库日期"));
    found += QStringLiteral(")");
    if (byCustomer && !r.seller.trimmed().isEmpty()) {
        found += like(QStringLiteral("出库人"));
        found.binds.append(Sql::containsPattern(r.seller.trimmed()));
    }
    return found;
}

// The statement reads one row per product (v, named spxx): the expressions
// written over the unit cost tables' names read v's columns of the same names.
QString singleSource(const QString &expression)
{
    static const QRegularExpression tables(QStringLiteral("\\b(?:yprkall|yprk1|yprk2|yprk3|ypckall|ypck1|ypck2)\\."));
    QString e = expression;
    return e.replace(tables, QStringLiteral("spxx."));
}

// Per product, the rows of the condition: the quantity sum to 4 places and the
// amount sum, as the grouped tables of the unit cost give them. Materialised,
// so round() runs once per product.
SqlCondition periodSums(const QString &name, const QString &source, const QString &quantity,
                        const SqlCondition &condition, bool roundQuantity = true)
{
    const QString sum = QStringLiteral("amount_sum(%1)").arg(quantity);
    SqlCondition part;
    part.sql = QStringLiteral("%1 as materialized (select %2, %3 as q, amount_sum(合计) as a from %4 where 1=1")
                   .arg(name, kKeys, roundQuantity ? QStringLiteral("round(%1, 4)").arg(sum) : sum, source);
    part += condition;
    part.sql += QStringLiteral(" group by %1)").arg(kKeys);
    return part;
}

// The rows that lie after the period's end ("date < day after last" is false,
// a missing date included): exact sums and their value counts, taken off the totals.
SqlCondition afterEnd(const PeriodValues &period, const QString &column)
{
    const PeriodBounds b = periodBounds(period);
    if (!b.isValid())
        return {}; // unchecked bad input: nothing lies before the end
    return {QStringLiteral(" and (%1 >= ? or %1 is null)").arg(column), {DateText::iso(b.afterLast)}};
}

SqlCondition rowsAfter(const QString &name, const QString &source, const QString &quantity, const SqlCondition &condition)
{
    SqlCondition part;
    part.sql = QStringLiteral("%1 as materialized (select %2, amount_sum_text(%3) as q, count(%3) as qn,"
                              " amount_sum_text(合计) as a, count(合计) as an from %4 where 1=1")
                   .arg(name, kKeys, quantity, source);
    part += condition;
    part.sql += QStringLiteral(" group by %1)").arg(kKeys);
    return part;
}

// A sum of the totals as the grouped tables give it: null when it holds no value.
QString total(const QString &column)
{
    return QStringLiteral("iif(t.%1_count = 0, null, amount_value(t.%1))").arg(column);
}

// The totals less the rows after the period's end.
QString upToEnd(const QString &column, const QString &after, const QString &afterColumn)
{
    return QStringLiteral("iif(t.%1_count - ifnull(%2.%3n, 0) = 0, null, amount_value(amount_sub(t.%1, %2.%3)))")
        .arg(column, after, afterColumn);
}

// v: one row per product with every sum the valuation reads, under the unit
// cost tables' column names. Two materialised steps, so that each sum is read
// from its text once and rounded once (a plain subquery would repeat both at
// every reference).
QString perProduct(bool allTime, bool personFilter, const QStringList &joins, bool purchasesAfter, bool salesAfter)
{
    const QString keys = QStringLiteral("t.商品大类, t.商品名称, t.商品规格, t.商品编码");
    QStringList values{keys,
                       total(QStringLiteral("purchase_quantity")) + QStringLiteral(" as pq"),
                       total(QStringLiteral("purchase_amount")) + QStringLiteral(" as pa"),
                       total(QStringLiteral("sales_quantity")) + QStringLiteral(" as sq"),
                       total(QStringLiteral("sales_amount")) + QStringLiteral(" as sa"),
                       QStringLiteral("iif(t.bought_rows = 0, null, amount_value(t.bought_quantity)) as bq"),
                       QStringLiteral("iif(t.bought_amount_count = 0, null, amount_value(t.bought_amount)) as ba")};
    if (!allTime) {
        if (purchasesAfter)
            values << upToEnd(QStringLiteral("purchase_quantity"), QStringLiteral("pa"), QStringLiteral("q")) + QStringLiteral(" as pq2")
                   << upToEnd(QStringLiteral("purchase_amount"), QStringLiteral("pa"), QStringLiteral("a")) + QStringLiteral(" as pa2");
        else
            values << QStringLiteral("p2.q as pq2, p2.a as pa2");
        if (salesAfter)
            values << upToEnd(QStringLiteral("sales_quantity"), QStringLiteral("sa"), QStringLiteral("q")) + QStringLiteral(" as sq2")
                   << upToEnd(QStringLiteral("sales_amount"), QStringLiteral("sa"), QStringLiteral("a")) + QStringLiteral(" as sa2");
        else
            values << QStringLiteral("s2.q as sq2, s2.a as sa2");
        values << QStringLiteral("p1.q as pq1, p1.a as pa1");
    }
    if (!allTime || personFilter)
        values << QStringLiteral("s1.q as sq1, s1.a as sa1");
    QString from = QStringLiteral(" from %1 as t").arg(QString::fromUtf8(StoredNames::kProductTotalsTable));
    for (const QString &alias : joins)
        from += QStringLiteral(" left join %1 on ").arg(alias) + UnitCostQuery::keysEqual(QStringLiteral("t"), alias);

    // Quantity sums to 4 places, as the grouped tables of the unit cost round them.
    QStringList rounded{QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码"),
                        QStringLiteral("round(pq, 4) as 累计入库数量, pa as 累计入库金额"),
                        QStringLiteral("round(sq, 4) as 累计出库数量, sa as 累计出库金额"),
                        QStringLiteral("round(bq, 4) as bq4, ba")};
    if (allTime)
        rounded << QStringLiteral("round(pq, 4) as 入库数量2, pa as 入库金额2, round(sq, 4) as 出库数量2, sa as 出库金额2");
    else
        rounded << QStringLiteral("round(pq2, 4) as 入库数量2, pa2 as 入库金额2, round(sq2, 4) as 出库数量2, sa2 as 出库金额2")
                << QStringLiteral("pq1 as 入库数量1, pa1 as 入库金额1");
    if (!allTime || personFilter)
        rounded << QStringLiteral("sq1 as 出库数量1, sa1 as 出库金额1");

    // Over all time the period's sums are the totals themselves.
    QStringList named{QStringLiteral("*"),
                      // The purchase rows with a positive quantity, when their sum is positive at 4 places.
                      QStringLiteral("iif(bq4 > 0, bq4, null) as 入库数量3, iif(bq4 > 0, ba, null) as 入库金额3")};
    if (allTime)
        named << QStringLiteral("累计入库数量 as 入库数量1, 累计入库金额 as 入库金额1");
    if (allTime && !personFilter)
        named << QStringLiteral("累计出库数量 as 出库数量1, 累计出库金额 as 出库金额1");

    return QStringLiteral("b as materialized (select ") + values.join(QStringLiteral(", ")) + from
        + QStringLiteral("), r as materialized (select ") + rounded.join(QStringLiteral(", "))
        + QStringLiteral(" from b), v as (select ") + named.join(QStringLiteral(", ")) + QStringLiteral(" from r)");
}

// One movement table and how its rows of a date range are best read: through
// the date index when they are few (a month, the rows after this month), else
// in one pass over the product index, which holds every column the sums read
// in the order they are grouped in.
struct Movements
{
    QString table;
    QString quantity;
    QString date;
    QString dateIndex;
    QString productIndex;
    QString rowsColumn; // its row count in the totals

    // True when at most a fortieth of the table's rows meet the condition
    // (the count stops there): each row found by the date index is then
    // fetched by a seek of its own, which costs about what forty entries of
    // the product index read in order cost. A failure to count only picks the
    // other way.
    bool fewRows(const SqlCondition &condition) const { return atMost(condition, 40); }

    // True when at most the part 1/divisor of the table's rows meet the
    // condition, counted on the date index.
    bool atMost(const SqlCondition &condition, int divisor) const
    {
        if (condition.isEmpty())
            return false;
        try {
            const qint64 rows = Sql::scalar(QStringLiteral("select total(%1) from %2").arg(rowsColumn,
                                            QString::fromUtf8(StoredNames::kProductTotalsTable))).toLongLong();
            const qint64 limit = rows / divisor;
            const qint64 found = Sql::scalar(QStringLiteral("select count(*) from (select 1 from %1 indexed by %2"
                                                            " where 1=1%3 limit ?)").arg(table, dateIndex, condition.sql),
                                             condition.binds + QVariantList{limit + 1}).toLongLong();
            return found <= limit;
        } catch (const Sql::Error &) {
            return false;
        }
    }

    QString source(const SqlCondition &condition) const
    {
        return QStringLiteral("%1 indexed by %2").arg(table, fewRows(condition) ? dateIndex : productIndex);
    }

    // Adds the table expression for the sums up to the period's end: the rows
    // after the end (to be taken off the totals) when they are fewer than
    // those up to it (an exact sum costs more per row than a count), else the
    // rows up to the end summed afresh. True for the first.
    bool upToEnd(const QString &afterName, const QString &upToName, const PeriodValues &period, SqlCondition *s) const
    {
        const SqlCondition after = afterEnd(period, date);
        const bool few = fewRows(after);
        const bool fewerAfter = few || atMost(after, 2);
        if (fewerAfter)
            *s += rowsAfter(afterName, QStringLiteral("%1 indexed by %2").arg(table, few ? dateIndex : productIndex),
                            quantity, after);
        else
            *s += periodSums(upToName, QStringLiteral("%1 indexed by %2").arg(table, productIndex), quantity,
                             PeriodEndCondition(period, date), false);
        *s += QStringLiteral(", ");
        return fewerAfter;
    }
};

bool anyStockItem(const Request &r)
{
    return r.stockAboveZero || r.stockZero || r.stockBelowZero;
}

const QString kStockNow = QStringLiteral(
    "(iif(yprkall.累计入库数量 is null, 0, yprkall.累计入库数量) - iif(ypckall.累计出库数量 is null, 0, ypckall.累计出库数量))");
const QString kStockAtEnd = QStringLiteral(
    "(iif(yprk2.入库数量2 is null, 0, yprk2.入库数量2) - iif(ypck2.出库数量2 is null, 0, ypck2.出库数量2))");

// Products that moved in the period; amounts compared at money precision, so
// a purchase and its full return leave no float residue that lists them.
QString movementCondition(const Request &r)
{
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

QString stockCondition(const Request &r)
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

QString rateNumber()
{
    const QString a = QStringLiteral("ypckall.累计出库金额");
    const QString q = QStringLiteral("ypckall.累计出库数量");
    return QStringLiteral("iif(%1 = 0, 0, round(iif(%2 = 0, %1, %1 - %3 * %2) / abs(%1), 3) * 100)")
        .arg(a, q, UnitCostQuery::averageCost());
}

QString selectList()
{
    const QString chain = UnitCostQuery::chain();
    const QString average = UnitCostQuery::averageCost();
    return QStringLiteral(
               " select spxx.商品大类, spxx.商品名称, spxx.商品规格, spxx.商品编码,"
               " round(yprkall.累计入库数量, 4) as 累计进货数量, round(yprk1.入库数量1, 4) as 进货数量,"
               " round(yprkall.累计入库金额, 3) as 累计进货金额, round(yprk1.入库金额1, 3) as 进货金额,"
               " round(ypckall.累计出库数量, 4) as 累计出货数量, round(ypck1.出库数量1, 4) as 出货数量,"
               " round(ypckall.累计出库金额, 3) as 累计出货金额, round(ypck1.出库金额1, 3) as 出货金额,")
        + QStringLiteral(" round(") + kStockNow + QStringLiteral(", 3) as 当前库存数,")
        + QStringLiteral(" round(") + kStockAtEnd + QStringLiteral(", 4) as 库存数,")
        + QStringLiteral(" round(") + kStockNow + QStringLiteral(" * ") + average + QStringLiteral(", 2) as 当前库存金额,")
        + QStringLiteral(" round(") + kStockAtEnd + QStringLiteral(" * ") + chain + QStringLiteral(", 2) as 库存金额,")
        + QStringLiteral(" Str(") + rateNumber() + QStringLiteral(") || '%' as 利润率,")
        + QStringLiteral(" round(") + chain + QStringLiteral(", 2) as 单件成本,")
        + QStringLiteral(" ") + chain + QStringLiteral(" * ypck1.出库数量1 as 销售成本,")
        + QStringLiteral(" ") + average + QStringLiteral(" * ypckall.累计出库数量 as 累计销售成本,")
        + QStringLiteral(" iif(ypckall.累计出库数量 = 0, ypckall.累计出库金额, ypckall.累计出库金额 - ") + average
        + QStringLiteral(" * ypckall.累计出库数量) as 累计利润,")
        + QStringLiteral(" ypck1.出库金额1 - ") + chain + QStringLiteral(" * ypck1.出库数量1 as 利润,")
        + QStringLiteral(" ") + rateNumber() + QStringLiteral(" as ") + kRateNumberField;
}

}

QStringList fields()
{
    return {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"), QStringLiteral("商品编码"),
            QStringLiteral("累计进货数量"), QStringLiteral("进货数量"), QStringLiteral("累计进货金额"), QStringLiteral("进货金额"),
            QStringLiteral("累计出货数量"), QStringLiteral("出货数量"), QStringLiteral("累计出货金额"), QStringLiteral("出货金额"),
            QStringLiteral("当前库存数"), QStringLiteral("库存数"), QStringLiteral("当前库存金额"), QStringLiteral("库存金额"),
            QStringLiteral("利润率"), QStringLiteral("单件成本"), QStringLiteral("销售成本"), QStringLiteral("累计销售成本"),
            QStringLiteral("累计利润"), QStringLiteral("利润"), kRateNumberField};
}

SqlCondition build(const Request &r)
{
    const bool allTime = r.period.kind == PeriodKind::All;
    const SqlCondition persons = r.allProducts ? SqlCondition() : personFilter(r);

    SqlCondition s;
    s.sql = QStringLiteral("with ");
    QStringList joins;
    const Movements purchases{QStringLiteral("yprk"), QStringLiteral("入库数量"), QStringLiteral("入库日期"),
                              QStringLiteral("yprk_date"), QStringLiteral("yprk_product_sums"), QStringLiteral("purchase_rows")};
    const Movements sales{QStringLiteral("ypck"), QStringLiteral("出库数量"), QStringLiteral("出库日期"),
                          QStringLiteral("ypck_date"), QStringLiteral("ypck_product_sums"), QStringLiteral("sales_rows")};
    bool purchasesAfter = false;
    bool salesAfter = false;
    if (!allTime) {
        const SqlCondition inPeriod = PeriodCondition(r.period, purchases.date);
        s += periodSums(QStringLiteral("p1"), purchases.source(inPeriod), purchases.quantity, inPeriod);
        s += QStringLiteral(", ");
        purchasesAfter = purchases.upToEnd(QStringLiteral("pa"), QStringLiteral("p2"), r.period, &s);
        salesAfter = sales.upToEnd(QStringLiteral("sa"), QStringLiteral("s2"), r.period, &s);
        joins << QStringLiteral("p1") << (purchasesAfter ? QStringLiteral("pa") : QStringLiteral("p2"))
              << (salesAfter ? QStringLiteral("sa") : QStringLiteral("s2"));
    }
    if (!persons.isEmpty()) {
        s += periodSums(QStringLiteral("s1"), sales.table, sales.quantity, personRows(r));
        s += QStringLiteral(", ");
        joins << QStringLiteral("s1");
    } else if (!allTime) {
        const SqlCondition inPeriod = PeriodCondition(r.period, sales.date);
        s += periodSums(QStringLiteral("s1"), sales.source(inPeriod), sales.quantity, persons + inPeriod);
        s += QStringLiteral(", ");
        joins << QStringLiteral("s1");
    }
    s += perProduct(allTime, !persons.isEmpty(), joins, purchasesAfter, salesAfter);
    s += singleSource(selectList());
    s += QStringLiteral(" from v as spxx where 1=1");
    if (!r.allProducts) {
        s += singleSource(movementCondition(r));
        s += productFilter(r);
        s += singleSource(stockCondition(r));
    }
    s += QStringLiteral(" order by spxx.商品大类, spxx.商品名称, spxx.商品规格, spxx.商品编码");
    return s;
}

}
