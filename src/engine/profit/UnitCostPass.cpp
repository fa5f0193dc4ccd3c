#include "UnitCostPass.h"

#include <utility>

namespace {

const QString kKeys = QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码");

QString quantitySum(const QString &values, bool rounded)
{
    const QString sum = QStringLiteral("amount_sum(%1)").arg(values);
    return rounded ? QStringLiteral("round(%1, 4)").arg(sum) : sum;
}

QString extras(const QStringList &sums)
{
    return sums.isEmpty() ? QString() : QStringLiteral(", ") + sums.join(QStringLiteral(", "));
}

}

UnitCostPass::UnitCostPass(UnitCostQuery::Options options)
    : m_options(std::move(options))
{
}

SqlCondition UnitCostPass::salesTable(const QStringList &extraSums) const
{
    SqlCondition s;
    s.sql = QStringLiteral("ypck1 as (select %1, %2 as 出库数量1, amount_sum(合计) as 出库金额1%3 from ypck where 1=1")
                .arg(kKeys, quantitySum(QStringLiteral("出库数量"), m_options.roundOtherSums), extras(extraSums));
    s += m_options.salesFilter;
    s += m_options.periodOut;
    s.sql += QStringLiteral(" group by %1)").arg(kKeys);
    return s;
}

SqlCondition UnitCostPass::purchaseTable(const QStringList &extraSums) const
{
    const bool r = m_options.roundOtherSums;
    auto when = [](const QString &test, const QString &column) {
        return QStringLiteral("iif(%1, %2, null)").arg(test, column);
    };
    const QString quantity = QStringLiteral("入库数量");
    const QString amount = QStringLiteral("合计");
    const QString positive = QStringLiteral("入库数量 > 0");
    SqlCondition s;
    // The positive rows' group counts only with a positive (rounded) quantity,
    // as the grouped table's "where 入库数量3 > 0" has it.
    s.sql = QStringLiteral("yprkp as materialized (select *, iif(q3 > 0, q3, null) as 入库数量3,"
                           " iif(q3 > 0, a3, null) as 入库金额3 from (select ")
        + kKeys + QStringLiteral(", ") + quantitySum(quantity, m_options.roundTotalPurchaseSum)
        + QStringLiteral(" as 累计入库数量, amount_sum(合计) as 累计入库金额, ")
        + quantitySum(when(QStringLiteral("p1"), quantity), r) + QStringLiteral(" as 入库数量1, amount_sum(")
        + when(QStringLiteral("p1"), amount) + QStringLiteral(") as 入库金额1, ")
        + quantitySum(when(QStringLiteral("p2"), quantity), r) + QStringLiteral(" as 入库数量2, amount_sum(")
        + when(QStringLiteral("p2"), amount) + QStringLiteral(") as 入库金额2, ")
        + quantitySum(when(positive, quantity), r) + QStringLiteral(" as q3, amount_sum(") + when(positive, amount)
        + QStringLiteral(") as a3") + extras(extraSums) + QStringLiteral(" from (select *, (1");
    s += m_options.periodIn;
    s.sql += QStringLiteral(") as p1, (1");
    s += m_options.periodEndIn;
    s.sql += QStringLiteral(") as p2 from yprk) group by %1))").arg(kKeys);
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
