#include "PersonProfitQuery.h"

#include "Sql.h"
#include "UnitCostQuery.h"

namespace PersonProfitQuery {

namespace {

SqlCondition like(const QString &column, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return {QStringLiteral(" and %1 like ? escape '\\'").arg(column), {Sql::containsPattern(t)}};
}

// The product boxes as tests on the columns of `alias` (empty: unqualified).
SqlCondition productFilter(const Request &r, const QString &alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return like(p + QStringLiteral("商品大类"), r.productClass) + like(p + QStringLiteral("商品名称"), r.productName)
        + like(p + QStringLiteral("商品规格"), r.productSpec) + like(p + QStringLiteral("商品编码"), r.productCode);
}

SqlCondition personFilter(const Request &r)
{
    if (r.everyone)
        return {};
    return like(QStringLiteral("客户"), r.customer) + like(QStringLiteral("出库人"), r.seller);
}

SqlCondition salesPeriod(const Request &r)
{
    return PeriodCondition(r.period, QStringLiteral("出库日期"));
}

// "left join (<unit cost per product>) as spcb on <alias's keys>".
SqlCondition costJoin(const Request &r, const QString &alias)
{
    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::ProfitPages);
    o.periodIn = PeriodCondition(r.period, QStringLiteral("入库日期"));
    o.periodEndIn = PeriodEndCondition(r.period, QStringLiteral("入库日期"));
    o.periodOut = salesPeriod(r);
    o.salesFilter = personFilter(r);
    SqlCondition s{QStringLiteral(" left join ("), {}};
    s += UnitCostQuery(o).costTable(productFilter(r, QStringLiteral("spxx")));
    s += QStringLiteral(") as spcb on ") + UnitCostQuery::keysEqual(alias, QStringLiteral("spcb"));
    return s;
}

// The period's sales that pass the boxes.
SqlCondition sales(const Request &r, const QString &columns)
{
    SqlCondition s{QStringLiteral("select %1 from ypck where 1=1").arg(columns), {}};
    s += productFilter(r, {}) + personFilter(r) + salesPeriod(r);
    return s;
}

}

QString linkField(Grouping grouping)
{
    return grouping == Grouping::Customer ? QStringLiteral("客户") : QStringLiteral("员工");
}

QString profitField(Grouping grouping)
{
    return grouping == Grouping::Customer ? QStringLiteral("客户利润") : QStringLiteral("员工利润");
}

SqlCondition master(const Request &r)
{
    const bool customers = r.grouping == Grouping::Customer;
    const QString person = customers ? QStringLiteral("客户") : QStringLiteral("出库人");
    const QString profit = profitField(r.grouping);

    SqlCondition s;
    if (customers)
        s.sql = QStringLiteral("select zb.客户 as 客户, zb.销售数量合计, zb.销售金额合计, zb.销售成本, zb.客户利润,"
                               " khghs.PeoTel as 联系电话, khghs.Peomobil as 手机, khghs.PeoCompanyname as 公司名,"
                               " khghs.PeoAddr as 地址 from (");
    else
        s.sql = QStringLiteral("select zb.出库人 as 员工, zb.销售数量合计, zb.销售金额合计, zb.销售成本, zb.员工利润,"
                               " userinfo.userName as 员工名 from (");
    s.sql += QStringLiteral("select lr.%1, round(amount_sum(lr.出库数量), 3) as 销售数量合计,"
                            " round(amount_sum(lr.合计), 3) as 销售金额合计,"
                            " amount_sum(lr.出库数量 * spcb.单件成本) as 销售成本,"
                            " amount_sum(lr.合计 - lr.出库数量 * spcb.单件成本) as %2 from (")
                 .arg(person, profit);
    s += sales(r, person + QStringLiteral(", 商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计"));
    s += QStringLiteral(") as lr");
    s += costJoin(r, QStringLiteral("lr"));
    s += QStringLiteral(" group by lr.%1) as zb").arg(person);
    if (customers)
        s += QStringLiteral(" left join (select * from KhGHS where Peotype = '1') as khghs on zb.客户 = khghs.Peocode"
                            " order by zb.客户利润 desc, zb.客户");
    else
        s += QStringLiteral(" left join userinfo on zb.出库人 = userinfo.userId order by zb.出库人 desc");
    return s;
}

SqlCondition detail(const Request &r)
{
    const bool customers = r.grouping == Grouping::Customer;
    SqlCondition s;
    s.sql = customers ? QStringLiteral("select mx.客户, ") : QStringLiteral("select mx.出库人 as 员工, ");
    s.sql += QStringLiteral("mx.商品大类, mx.商品名称, mx.商品规格, mx.商品编码, mx.出库日期 as 出货日期,"
                            " mx.出库数量 as 出货数量, mx.出库单价 as 出货单价, mx.合计 as 出货合计,"
                            " spcb.单件成本 * mx.出库数量 as 销售成本, mx.合计 - spcb.单件成本 * mx.出库数量 as 利润,"
                            " mx.已付金额, mx.欠款金额, ");
    s.sql += customers ? QStringLiteral("mx.出库人 as 出货人, ") : QStringLiteral("mx.客户 as 客户, ");
    s.sql += QStringLiteral("mx.备注 from (");
    s += sales(r, QStringLiteral("*"));
    s += QStringLiteral(") as mx");
    s += costJoin(r, QStringLiteral("mx"));
    // Newest first; sales of one day in the order they were entered, newest first.
    s += QStringLiteral(" order by mx.出库日期 desc, mx.id desc");
    return s;
}

}
