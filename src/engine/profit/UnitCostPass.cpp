#include "UnitCostPass.h"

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
