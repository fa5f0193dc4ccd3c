/*
 * Builds the commission table as one SQL statement with its binds. A WITH list from UnitCostPass
 * ends in spcb, one unit cost per product. The statement then takes the operators ckr, joins their
 * costed sales zb, and appends the tail from namesAndRepayments, which adds user names and
 * customer repayments. baseField and titleWord map a method to its base column and its title word,
 * and commissionsFinite checks a finished result before it is shown.
 */
#include "CommissionQuery.h"

#include "GridDataSource.h"

#include "UnitCostPass.h"
#include "UnitCostQuery.h"

#include <cmath>

namespace CommissionQuery {

QString baseField(Method method)
{
    switch (method) {
    case Method::SalesAmount:
        return QStringLiteral("销售金额合计");
    case Method::PaidAmount:
        return QStringLiteral("已付金额合计");
    case Method::Profit:
        return QStringLiteral("员工利润");
    case Method::Quantity:
        return QStringLiteral("销售数量合计");
    case Method::Repayments:
        return QStringLiteral("还款金额");
    }
    return {};
}

bool commissionsFinite(const GridDataSource &rows)
{
    const int column = rows.fieldIndex(QStringLiteral("提成金额"));
    // A result without the commission column has nothing to check and counts as finite.
    if (column < 0)
        return true;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QVariant value = rows.value(row, column);
        // Nulls pass, because an employee may have no base figure; only inf or NaN rejects the
        // table.
        if (!value.isNull() && !std::isfinite(value.toDouble()))
            return false;
    }
    return true;
}

QString titleWord(Method method)
{
    switch (method) {
    case Method::SalesAmount:
        return QStringLiteral("按销售额");
    case Method::PaidAmount:
        return QStringLiteral("按已付金额");
    case Method::Profit:
        return QStringLiteral("按利润");
    case Method::Quantity:
        return QStringLiteral("按销售数量");
    case Method::Repayments:
        return QStringLiteral("按还款金额");
    }
    return {};
}

// The period's sales are read twice, no more: once per product for the unit
// cost (its chain needs the period's quantity sold), once per row for the
// employees' sums, whose profit is worked out row by row. Purchases are read
// once for every figure of the chain.
SqlCondition build(Method method, double rate, const PeriodValues &period)
{
    const SqlCondition sales = PeriodCondition(period, QStringLiteral("出库日期"));
    const SqlCondition repayments = PeriodCondition(period, QStringLiteral("HKRQ"));

    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::Commission);
    o.periodIn = PeriodCondition(period, QStringLiteral("入库日期"));
    o.periodEndIn = PeriodEndCondition(period, QStringLiteral("入库日期"));
    o.periodOut = sales;
    const UnitCostPass cost(o);

    // Repayments come from the hk join and every other base from the zb sums; for example,
    // Method::Profit gives round(zb.员工利润 * ?, 5).
    const QString base = method == Method::Repayments ? QStringLiteral("hk.还款金额")
                                                      : QStringLiteral("zb.") + baseField(method);
    SqlCondition s;
    s.sql = QStringLiteral("with ");
    s += cost.salesTable();
    s += QStringLiteral(", ");
    s += cost.purchaseTable();
    // spcb gives each product of ypck1 its unit cost from the chain over the joined purchase sums,
    // keeping only rows that pass keysPresent.
    s += QStringLiteral(", spcb as (select ypck1.商品大类, ypck1.商品名称, ypck1.商品规格, ypck1.商品编码, ")
        + UnitCostQuery::chain() + QStringLiteral(" as 单件成本 from ypck1") + UnitCostPass::purchaseJoins(QStringLiteral("ypck1"))
        + QStringLiteral(" where 1=1") + UnitCostPass::keysPresent(QStringLiteral("ypck1")) + QStringLiteral(")");
    s += QStringLiteral(" select ckr.出库人 as 员工, userinfo.userName as 员工名, zb.销售数量合计, zb.销售金额合计,"
                        " zb.已付金额合计, zb.员工利润, hk.还款金额, round(%1 * ?, 5) as 提成金额 from ")
             .arg(base);
    // The rate's bind is added after the WITH list's binds and before those of the period
    // conditions appended below, which matches the order of the placeholders in the text.
    s.binds << rate;
    // Every operator of the period's sales and repayment records, once each.
    // coalesce() drops the column's NOCASE collation, so each grouping and
    // join key states it again: "wang" and "Wang" are one employee.
    s += QStringLiteral("(select coalesce(出库人, '') collate nocase as 出库人 from (select 出库人 from ypck where 1=1");
    // Operators are taken from both sales and repayment records, so an operator with repayments
    // but no sales still gets a row.
    s += sales;
    s += QStringLiteral(" union all select JSR as 出库人 from hkjl where 1=1");
    s += repayments;
    s += QStringLiteral(") group by coalesce(出库人, '') collate nocase) as ckr");
    // The employee's sales, costed.
    s += QStringLiteral(" left join (select coalesce(lr.出库人, '') collate nocase as 出库人,"
                        " round(amount_sum(lr.出库数量), 3) as 销售数量合计, round(amount_sum(lr.合计), 3) as 销售金额合计,"
                        " round(coalesce(amount_sum(lr.已付金额), 0), 3) as 已付金额合计,"
                        " amount_sum(lr.合计 - lr.出库数量 * spcb.单件成本) as 员工利润"
                        " from (select 出库人, 商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 已付金额"
                        " from ypck where 1=1");
    s += sales;
    // The left join keeps sales whose product has no spcb row; their profit term is then null.
    s += QStringLiteral(") as lr left join spcb on ") + UnitCostQuery::keysEqual(QStringLiteral("lr"), QStringLiteral("spcb"));
    // zb is keyed by the same nocase operator text as ckr, so the join pairs them whatever the
    // case.
    s += QStringLiteral(" group by coalesce(lr.出库人, '') collate nocase) as zb on zb.出库人 = ckr.出库人");
    s += CommissionQuery::namesAndRepayments(repayments);
    return s;
}

SqlCondition namesAndRepayments(const SqlCondition &repayments)
{
    SqlCondition s{QStringLiteral(" left join userinfo on ckr.出库人 = userinfo.userId"), {}};
    // Customer repayments only.
    s += QStringLiteral(" left join (select coalesce(JSR, '') collate nocase as jsr, round(coalesce(amount_sum(HKJE), 0), 3) as 还款金额"
                        " from hkjl where HDLX = '客户还款'");
    s += repayments;
    s += QStringLiteral(" group by coalesce(JSR, '') collate nocase) as hk on ckr.出库人 = hk.jsr");
    // The descending order by operator is shared by both forms of the statement.
    s += QStringLiteral(" order by ckr.出库人 desc");
    return s;
}

}
