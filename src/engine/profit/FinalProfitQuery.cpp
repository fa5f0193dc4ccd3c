#include "FinalProfitQuery.h"

#include "Sql.h"
#include "UnitCostQuery.h"

namespace FinalProfitQuery {

namespace {

// "(select coalesce(<sum>, 0) as <alias> from <table> where <test> <period>) as <name>"
SqlCondition total(const QString &sum, const QString &alias, const QString &table, const SqlCondition &test,
                   const SqlCondition &period, const QString &name)
{
    SqlCondition s;
    s.sql = QStringLiteral("(select coalesce(%1, 0) as %2 from %3 where ").arg(sum, alias, table);
    s += test;
    s += period;
    s += QStringLiteral(") as ") + name;
    return s;
}

SqlCondition activityOfType(const QString &type)
{
    return {QStringLiteral("活动名称 like ? escape '\\'"), {Sql::containsPattern(type)}};
}

SqlCondition plain(const QString &sql)
{
    return {sql, {}};
}

}

QStringList fields()
{
    return {QStringLiteral("经营收入"), QStringLiteral("经营支出"), QStringLiteral("采购进货"), QStringLiteral("采购退货"),
            QStringLiteral("销售出货"), QStringLiteral("销售退货"), QStringLiteral("商品利润"), QStringLiteral("经营利润"),
            QStringLiteral("累计收入"), QStringLiteral("累计支出"), QStringLiteral("最终收益")};
}

SqlCondition build(const PeriodValues &period)
{
    const SqlCondition z = PeriodCondition(period, QStringLiteral("日期"));
    const SqlCondition p = PeriodCondition(period, QStringLiteral("入库日期"));
    const SqlCondition s = PeriodCondition(period, QStringLiteral("出库日期"));

    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::ProfitPages);
    o.periodIn = p;
    o.periodEndIn = PeriodEndCondition(period, QStringLiteral("入库日期"));
    o.periodOut = s;
    const UnitCostQuery cost(o);

    SqlCondition q;
    q.sql = QStringLiteral("with ");
    q += cost.commonTables();
    // Products without sales in the period give a null profit, which sum passes over.
    q += QStringLiteral(", profit as (select coalesce(amount_sum(round(ypck1.出库金额1 - ") + UnitCostQuery::chain()
        + QStringLiteral(" * ypck1.出库数量1, 2)), 0) as 累计利润 from spxx");
    for (const char *alias : {"yprkall", "yprk1", "yprk2", "yprk3", "ypck1"})
        q += UnitCostQuery::leftJoin(QLatin1String(alias));
    q += QStringLiteral(")");

    q += QStringLiteral(
        " select round(a.经营收入, 4) as 经营收入, round(b.经营支出, 4) as 经营支出,"
        " round(c.采购进货, 4) as 采购进货, round(d.采购退货, 4) as 采购退货,"
        " round(e.销售出货, 4) as 销售出货, round(f.销售退货, 4) as 销售退货,"
        " round(g.累计利润, 4) as 商品利润,"
        " round(g.累计利润 + a.经营收入 - b.经营支出, 4) as 经营利润,"
        " round(a.经营收入 + e.销售出货 + d.采购退货, 4) as 累计收入,"
        " round(b.经营支出 + c.采购进货 + f.销售退货, 4) as 累计支出,"
        " round(a.经营收入 + e.销售出货 + d.采购退货 - b.经营支出 - c.采购进货 - f.销售退货, 4) as 最终收益"
        " from ");
    const QString paid = QStringLiteral("amount_sum(已付金额)");
    const QString paidBack = QStringLiteral("abs(amount_sum(已付金额))");
    q += total(QStringLiteral("amount_sum(金额)"), QStringLiteral("经营收入"), QStringLiteral("zjsz"),
               activityOfType(QStringLiteral("经营收入")), z, QStringLiteral("a"));
    q += QStringLiteral(", ");
    q += total(QStringLiteral("abs(amount_sum(金额))"), QStringLiteral("经营支出"), QStringLiteral("zjsz"),
               activityOfType(QStringLiteral("经营支出")), z, QStringLiteral("b"));
    q += QStringLiteral(", ");
    q += total(paid, QStringLiteral("采购进货"), QStringLiteral("yprk"), plain(QStringLiteral("合计 >= 0")), p,
               QStringLiteral("c"));
    q += QStringLiteral(", ");
    q += total(paidBack, QStringLiteral("采购退货"), QStringLiteral("yprk"), plain(QStringLiteral("合计 < 0")), p,
               QStringLiteral("d"));
    q += QStringLiteral(", ");
    q += total(paid, QStringLiteral("销售出货"), QStringLiteral("ypck"), plain(QStringLiteral("合计 >= 0")), s,
               QStringLiteral("e"));
    q += QStringLiteral(", ");
    q += total(paidBack, QStringLiteral("销售退货"), QStringLiteral("ypck"), plain(QStringLiteral("合计 < 0")), s,
               QStringLiteral("f"));
    q += QStringLiteral(", profit as g");
    return q;
}

}
