#include "UnitCostPass.h"

#include "DateText.h"
#include "SettingsKeys.h"

#include <QStringList>
#include <utility>

namespace {

const QString kKeys = QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码");

QString quantitySum(const QString &values, bool rounded)
{
    const QString sum = QStringLiteral("amount_sum(%1)").arg(values);
    return rounded ? QStringLiteral("round(%1, 4)").arg(sum) : sum;
}

}

UnitCostPass::UnitCostPass(UnitCostQuery::Options options)
    : m_options(std::move(options))
{
}

SqlCondition UnitCostPass::salesTable() const
{
    SqlCondition s;
    s.sql = QStringLiteral("ypck1 as (select %1, %2 as 出库数量1, amount_sum(合计) as 出库金额1 from ypck where 1=1")
                .arg(kKeys, quantitySum(QStringLiteral("出库数量"), m_options.roundOtherSums));
    s += m_options.salesFilter;
    s += m_options.periodOut;
    s.sql += QStringLiteral(" group by %1)").arg(kKeys);
    return s;
}

// The figures of the chain over the raw sums qa, aa, qp, ap (all rows and
// the positive ones), q1, a1 (the period's) and q2, a2 (up to its end).
QString UnitCostPass::purchaseFigures() const
{
    const bool r = m_options.roundOtherSums;
    auto rounded = [](const QString &sum, bool round) {
        return round ? QStringLiteral("round(%1, 4)").arg(sum) : sum;
    };
    const QString q3 = rounded(QStringLiteral("qp"), r);
    return rounded(QStringLiteral("qa"), m_options.roundTotalPurchaseSum) + QStringLiteral(" as 累计入库数量, aa as 累计入库金额, ")
        + rounded(QStringLiteral("q1"), r) + QStringLiteral(" as 入库数量1, a1 as 入库金额1, ") + rounded(QStringLiteral("q2"), r)
        + QStringLiteral(" as 入库数量2, a2 as 入库金额2, iif(%1 > 0, %1, null) as 入库数量3, iif(%1 > 0, ap, null) as 入库金额3")
              .arg(q3);
}

SqlCondition UnitCostPass::purchaseTableFromTotals(const QDate &afterLast) const
{
    const QString table = QString::fromUtf8(StoredNames::kProductTotalsTable);
    // A total's sum of no values is null, as amount_sum gives it.
    auto total = [](const QString &column) {
        return QStringLiteral("iif(t.%1_count = 0, null, amount_value(t.%1))").arg(column);
    };
    // The total less the rows from the period's end on, and its count of values.
    auto upToEnd = [](const QString &column, const QString &later) {
        return QStringLiteral("iif(t.%1_count - coalesce(ypa.%2n, 0) = 0, null, amount_value(amount_sub(t.%1, ypa.%2t)))")
            .arg(column, later);
    };
    SqlCondition s;
    s.sql = QStringLiteral("yp1 as (select %1, amount_sum(入库数量) as q1, amount_sum(合计) as a1 from yprk where 1=1").arg(kKeys);
    s += m_options.periodIn;
    s.sql += QStringLiteral(" group by %1), ").arg(kKeys);
    // What "入库日期 < afterLast" leaves out: the later rows and those without a date.
    s.sql += QStringLiteral("ypa as (select %1, amount_sum_text(入库数量) as qt, count(入库数量) as qn,"
                            " amount_sum_text(合计) as at, count(合计) as an from yprk"
                            " where 入库日期 >= ? or 入库日期 is null group by %1), ")
                 .arg(kKeys);
    s.binds << DateText::iso(afterLast);
    s.sql += QStringLiteral("yprkp as materialized (select *, ") + purchaseFigures()
        + QStringLiteral(" from (select t.商品大类, t.商品名称, t.商品规格, t.商品编码, ") + total(QStringLiteral("purchase_quantity"))
        + QStringLiteral(" as qa, ") + total(QStringLiteral("purchase_amount"))
        + QStringLiteral(" as aa, iif(t.bought_rows = 0, null, amount_value(t.bought_quantity)) as qp,"
                         " iif(t.bought_amount_count = 0, null, amount_value(t.bought_amount)) as ap, yp1.q1, yp1.a1, ")
        + upToEnd(QStringLiteral("purchase_quantity"), QStringLiteral("q")) + QStringLiteral(" as q2, ")
        + upToEnd(QStringLiteral("purchase_amount"), QStringLiteral("a"))
        + QStringLiteral(" as a2 from (select distinct %1 from ypck1) as sold join %2 as t on ")
              .arg(kKeys, table)
        + UnitCostQuery::keysEqual(QStringLiteral("t"), QStringLiteral("sold"))
        + QStringLiteral(" left join yp1 on ") + UnitCostQuery::keysEqual(QStringLiteral("yp1"), QStringLiteral("t"))
        + QStringLiteral(" left join ypa on ") + UnitCostQuery::keysEqual(QStringLiteral("ypa"), QStringLiteral("t"))
        + QStringLiteral(" where t.purchase_rows > 0))");
    return s;
}

SqlCondition UnitCostPass::purchaseTable() const
{
    const bool r = m_options.roundOtherSums;
    auto rounded = [](const QString &sum, bool round) {
        return round ? QStringLiteral("round(%1, 4)").arg(sum) : sum;
    };
    // Raw sums first: all rows, the period's (p1), up to its end (p2) and the
    // positive rows. Without a period (all time) the period's rows and those up
    // to its end are all rows, so their sums are the all-rows sums.
    const bool allIn = m_options.periodIn.isEmpty();
    const bool allToEnd = m_options.periodEndIn.isEmpty();
    QStringList raw{QStringLiteral("amount_sum(入库数量) as qa"), QStringLiteral("amount_sum(合计) as aa"),
                    QStringLiteral("amount_sum(iif(入库数量 > 0, 入库数量, null)) as qp"),
                    QStringLiteral("amount_sum(iif(入库数量 > 0, 合计, null)) as ap")};
    if (!allIn)
        raw << QStringLiteral("amount_sum(iif(p1, 入库数量, null)) as q1")
            << QStringLiteral("amount_sum(iif(p1, 合计, null)) as a1");
    if (!allToEnd)
        raw << QStringLiteral("amount_sum(iif(p2, 入库数量, null)) as q2")
            << QStringLiteral("amount_sum(iif(p2, 合计, null)) as a2");
    const QString q1 = allIn ? QStringLiteral("qa") : QStringLiteral("q1");
    const QString a1 = allIn ? QStringLiteral("aa") : QStringLiteral("a1");
    const QString q2 = allToEnd ? QStringLiteral("qa") : QStringLiteral("q2");
    const QString a2 = allToEnd ? QStringLiteral("aa") : QStringLiteral("a2");
    const QString q3 = rounded(QStringLiteral("qp"), r);

    SqlCondition s;
    // The positive rows' group counts only with a positive (rounded) quantity,
    // as the grouped table's "where 入库数量3 > 0" has it.
    s.sql = QStringLiteral("yprkp as materialized (select *, ") + rounded(QStringLiteral("qa"), m_options.roundTotalPurchaseSum)
        + QStringLiteral(" as 累计入库数量, aa as 累计入库金额, ") + rounded(q1, r) + QStringLiteral(" as 入库数量1, ") + a1
        + QStringLiteral(" as 入库金额1, ") + rounded(q2, r) + QStringLiteral(" as 入库数量2, ") + a2
        + QStringLiteral(" as 入库金额2, iif(%1 > 0, %1, null) as 入库数量3, iif(%1 > 0, ap, null) as 入库金额3 from (select ")
              .arg(q3)
        + kKeys + QStringLiteral(", ") + raw.join(QStringLiteral(", ")) + QStringLiteral(" from (select *, (1");
    s += m_options.periodIn;
    s.sql += QStringLiteral(") as p1, (1");
    s += m_options.periodEndIn;
    s.sql += QStringLiteral(") as p2 from yprk");
    // Only the products sold are costed: in a month that is a part of them.
    if (!allIn)
        s.sql += QStringLiteral(" where (%1) in (select %1 from ypck1)").arg(kKeys);
    s.sql += QStringLiteral(") group by %1))").arg(kKeys);
    return s;
}

QString UnitCostPass::purchaseJoins(const QString &alias)
{
    QString joins;
    for (const char *name : {"yprkall", "yprk1", "yprk2", "yprk3"})
        joins += QStringLiteral(" left join yprkp as %1 on ").arg(QLatin1String(name))
            + UnitCostQuery::keysEqual(alias, QLatin1String(name));
    return joins;
}

QString UnitCostPass::keysPresent(const QString &alias)
{
    return QStringLiteral(" and %1.商品大类 is not null and %1.商品名称 is not null and %1.商品规格 is not null"
                          " and %1.商品编码 is not null")
        .arg(alias);
}
