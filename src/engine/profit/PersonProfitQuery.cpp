/*
 * Builds the SQL of the customer and employee profit pages as SqlCondition pieces, text plus bound
 * values joined with +. The request's product, person and period tests are made per table alias
 * and appended to every statement, so each statement tests the same sales. unitCosts feeds a cost
 * table that personTotals and the detail statements left-join as spcb. master reads a table of
 * per-person sums that the caller fills before running it.
 */
#include "PersonProfitQuery.h"

#include "Sql.h"
#include "UnitCostQuery.h"

namespace PersonProfitQuery {

namespace {

SqlCondition like(const QString &column, const QString &text)
{
    // A box holding only spaces adds no test. Any other text is bound as a contains pattern with
    // backslash as the escape, never spliced into the SQL.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return {QStringLiteral(" and %1 like ? escape '\\'").arg(column), {Sql::containsPattern(t)}};
}

QString qualified(const QString &alias, const QString &column)
{
    // An empty alias gives bare column names; unitCosts uses it for the tests that UnitCostQuery
    // places in its own statements.
    return alias.isEmpty() ? column : alias + QLatin1Char('.') + column;
}

// The product boxes as tests on the columns of `alias` (empty: unqualified).
SqlCondition productFilter(const Request &r, const QString &alias)
{
    return like(qualified(alias, QStringLiteral("商品大类")), r.productClass)
        + like(qualified(alias, QStringLiteral("商品名称")), r.productName)
        + like(qualified(alias, QStringLiteral("商品规格")), r.productSpec)
        + like(qualified(alias, QStringLiteral("商品编码")), r.productCode);
}

SqlCondition personFilter(const Request &r, const QString &alias)
{
    // The shortcut drops both the customer and the seller test, while the product and period tests
    // still apply.
    if (r.everyone)
        return {};
    return like(qualified(alias, QStringLiteral("客户")), r.customer)
        + like(qualified(alias, QStringLiteral("出库人")), r.seller);
}

SqlCondition salesPeriod(const Request &r, const QString &alias)
{
    return PeriodCondition(r.period, qualified(alias, QStringLiteral("出库日期")));
}

QString personColumn(Grouping grouping)
{
    return grouping == Grouping::Customer ? QStringLiteral("客户") : QStringLiteral("出库人");
}

// "from ypck as <alias> left join <costTable> as spcb on <keys> where <the
// request's tests on the sales>".
SqlCondition costedSales(const Request &r, const QString &costTable, const QString &alias)
{
    // "1=1" lets every appended test start with " and". The left join keeps a sale whose product
    // has no unit-cost row; its cost and profit expressions are then null.
    SqlCondition s{QStringLiteral(" from ypck as %1 left join %2 as spcb on %3 where 1=1")
                       .arg(alias, costTable, UnitCostQuery::keysEqual(alias, QStringLiteral("spcb"))),
                   {}};
    s += productFilter(r, alias) + personFilter(r, alias) + salesPeriod(r, alias);
    return s;
}

QString detailColumns(Grouping grouping)
{
    const bool customers = grouping == Grouping::Customer;
    // On the employee page the operator column is renamed 员工 so that it matches linkField().
    QString c = customers ? QStringLiteral("select mx.客户, ") : QStringLiteral("select mx.出库人 as 员工, ");
    c += QStringLiteral("mx.商品大类, mx.商品名称, mx.商品规格, mx.商品编码, mx.出库日期 as 出货日期,"
                        " mx.出库数量 as 出货数量, mx.出库单价 as 出货单价, mx.合计 as 出货合计,"
                        " spcb.单件成本 * mx.出库数量 as 销售成本, mx.合计 - spcb.单件成本 * mx.出库数量 as 利润,"
                        " mx.已付金额, mx.欠款金额, ");
    // The next-to-last column names the other party of the sale.
    c += customers ? QStringLiteral("mx.出库人 as 出货人, ") : QStringLiteral("mx.客户 as 客户, ");
    c += QStringLiteral("mx.备注");
    return c;
}

// Newest first; sales of one day in the order they were entered, newest first.
const QString kDetailOrder = QStringLiteral(" order by mx.出库日期 desc, mx.id desc");

}

QString linkField(Grouping grouping)
{
    return grouping == Grouping::Customer ? QStringLiteral("客户") : QStringLiteral("员工");
}

QString profitField(Grouping grouping)
{
    return grouping == Grouping::Customer ? QStringLiteral("客户利润") : QStringLiteral("员工利润");
}

SqlCondition unitCosts(const Request &r)
{
    // Purchases are taken over the period and up to its end on their own 入库日期. The sales period
    // and person tests are left unqualified for UnitCostQuery's statements.
    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::ProfitPages);
    o.periodIn = PeriodCondition(r.period, QStringLiteral("入库日期"));
    o.periodEndIn = PeriodEndCondition(r.period, QStringLiteral("入库日期"));
    o.periodOut = salesPeriod(r, {});
    o.salesFilter = personFilter(r, {});
    return UnitCostQuery(o).costTable(productFilter(r, QStringLiteral("spxx")));
}

SqlCondition salesRows(const Request &r)
{
    SqlCondition s{QStringLiteral("select lr.%1, lr.商品大类, lr.商品名称, lr.商品规格, lr.商品编码, lr.出库数量, lr.合计,"
                                  " lr.已付金额, lr.欠款金额 from ypck as lr where 1=1")
                       .arg(personColumn(r.grouping)),
                   {}};
    s += productFilter(r, QStringLiteral("lr")) + personFilter(r, QStringLiteral("lr"))
        + salesPeriod(r, QStringLiteral("lr"));
    return s;
}

SqlCondition personTotals(const Request &r, const QString &costTable)
{
    const QString person = personColumn(r.grouping);
    // Each sale is costed row by row before amount_sum adds it, so cost and profit total the
    // per-row values.
    SqlCondition s{QStringLiteral("select lr.%1, amount_sum(lr.出库数量), amount_sum(lr.合计),"
                                  " amount_sum(lr.出库数量 * spcb.单件成本), amount_sum(lr.合计 - lr.出库数量 * spcb.单件成本)")
                       .arg(person),
                   {}};
    s += costedSales(r, costTable, QStringLiteral("lr"));
    s += QStringLiteral(" group by lr.%1").arg(person);
    return s;
}

SqlCondition master(const Request &r, const QString &totalsTable)
{
    const bool customers = r.grouping == Grouping::Customer;
    // Quantity and amount are rounded to 3 places here; cost and profit stay as stored.
    const QString sums = QStringLiteral("round(zb.数量, 3) as 销售数量合计, round(zb.金额, 3) as 销售金额合计,"
                                        " zb.成本 as 销售成本, zb.利润 as %1")
                             .arg(profitField(r.grouping));
    // Only partner rows with Peotype '1' are joined, and the left join keeps a customer without
    // one, whose contact columns are null. Equal profits are ordered by name.
    if (customers)
        return {QStringLiteral("select zb.人 as 客户, %1, khghs.PeoTel as 联系电话, khghs.Peomobil as 手机,"
                               " khghs.PeoCompanyname as 公司名, khghs.PeoAddr as 地址 from %2 as zb"
                               " left join (select * from KhGHS where Peotype = '1') as khghs on zb.人 = khghs.Peocode"
                               " order by zb.利润 desc, zb.人")
                    .arg(sums, totalsTable),
                {}};
    // An operator whose text matches no userId keeps its row with a null 员工名.
    return {QStringLiteral("select zb.人 as 员工, %1, userinfo.userName as 员工名 from %2 as zb"
                           " left join userinfo on zb.人 = userinfo.userId order by zb.人 desc")
                .arg(sums, totalsTable),
            {}};
}

SqlCondition detail(const Request &r, const QString &costTable)
{
    SqlCondition s{detailColumns(r.grouping), {}};
    s += costedSales(r, costTable, QStringLiteral("mx"));
    s += kDetailOrder;
    return s;
}

// kDetailOrder's order; the "+" keeps the planner from walking the whole date
// index to spare the sort, so it searches the person's index.
const QString kPersonDetailOrder = QStringLiteral(" order by +mx.出库日期 desc, mx.id desc");

SqlCondition personIs(const Request &r, const QVariant &person)
{
    // "is ?" matches a null person to a null bound value, where "=" would match nothing, so a
    // master row without a person still lists its sales.
    return {QStringLiteral(" and mx.%1 is ?").arg(personColumn(r.grouping)), {person}};
}

SqlCondition detailKeysOf(const Request &r, const QVariant &person)
{
    // Only ypck is read, without the cost join, so the ids come from the sales and their indexes
    // alone.
    SqlCondition s{QStringLiteral("select mx.ID as id from ypck as mx where 1=1"), {}};
    s += productFilter(r, QStringLiteral("mx")) + personFilter(r, QStringLiteral("mx")) + salesPeriod(r, QStringLiteral("mx"));
    s += personIs(r, person);
    s += kPersonDetailOrder;
    return s;
}

SqlCondition detailRowsOf(const Request &r, const QString &costTable, const QVariant &person)
{
    // The id is appended after detailColumns() so that the list can fetch a page of rows by their
    // ids.
    SqlCondition s{detailColumns(r.grouping) + QStringLiteral(", mx.ID as id"), {}};
    s += costedSales(r, costTable, QStringLiteral("mx"));
    s += personIs(r, person);
    s += kPersonDetailOrder;
    return s;
}

SqlCondition detailOf(const Request &r, const QString &costTable, const QVariant &person)
{
    SqlCondition s{detailColumns(r.grouping) + QStringLiteral(", mx.ID as id"), {}};
    s += costedSales(r, costTable, QStringLiteral("mx"));
    // The person's rows by their ids from the person index, so the table is
    // read in id order (one pass over its pages) rather than in date order,
    // which seeks once per row; the order by then sorts the few columns read.
    s += SqlCondition{QStringLiteral(" and mx.ID in (select ID from ypck where %1 is ?").arg(personColumn(r.grouping)),
                      {person}};
    s += salesPeriod(r, {});
    // Closes the "in (" opened above, after the period test has been placed inside the subquery.
    s += QStringLiteral(")");
    s += kDetailOrder;
    return s;
}

}
