#include "FinalProfitQuery.h"

#include "Sql.h"
#include "UnitCostPass.h"
#include "UnitCostQuery.h"

namespace FinalProfitQuery {

QStringList fields()
{
    return {QStringLiteral("经营收入"), QStringLiteral("经营支出"), QStringLiteral("采购进货"), QStringLiteral("采购退货"),
            QStringLiteral("销售出货"), QStringLiteral("销售退货"), QStringLiteral("商品利润"), QStringLiteral("经营利润"),
            QStringLiteral("累计收入"), QStringLiteral("累计支出"), QStringLiteral("最终收益")};
}

// One read of each table. The paid amounts of purchases and sales are summed
// per product beside the unit cost figures, exactly as text, and added up
// exactly from those texts; zjsz's two types are conditional sums of one read.
SqlCondition build(const PeriodValues &period)
{
    const SqlCondition z = PeriodCondition(period, QStringLiteral("日期"));
    const SqlCondition p = PeriodCondition(period, QStringLiteral("入库日期"));
    const SqlCondition s = PeriodCondition(period, QStringLiteral("出库日期"));

    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::ProfitPages);
    o.periodIn = p;
    o.periodEndIn = PeriodEndCondition(period, QStringLiteral("入库日期"));
    o.periodOut = s;
    const UnitCostPass cost(o);

    SqlCondition q;
    q.sql = QStringLiteral("with ");
    q += cost.salesTable({QStringLiteral("amount_sum_text(iif(合计 >= 0, 已付金额, null)) as 出货已付"),
                          QStringLiteral("amount_sum_text(iif(合计 < 0, 已付金额, null)) as 退货已付")});
    q += QStringLiteral(", ");
    q += cost.purchaseTable({QStringLiteral("amount_sum_text(iif(p1 and 合计 >= 0, 已付金额, null)) as 进货已付"),
                             QStringLiteral("amount_sum_text(iif(p1 and 合计 < 0, 已付金额, null)) as 退货已付")});
    // Products without sales in the period have no ypck1 row and no profit.
    q += QStringLiteral(", profit as (select coalesce(amount_sum(round(ypck1.出库金额1 - ") + UnitCostQuery::chain()
        + QStringLiteral(" * ypck1.出库数量1, 2)), 0) as 累计利润 from ypck1") + UnitCostPass::purchaseJoins(QStringLiteral("ypck1"))
        + QStringLiteral(" where 1=1") + UnitCostPass::keysPresent(QStringLiteral("ypck1")) + QStringLiteral(")");

    q += QStringLiteral(
        " select round(a.经营收入, 4) as 经营收入, round(a.经营支出, 4) as 经营支出,"
        " round(c.采购进货, 4) as 采购进货, round(c.采购退货, 4) as 采购退货,"
        " round(e.销售出货, 4) as 销售出货, round(e.销售退货, 4) as 销售退货,"
        " round(g.累计利润, 4) as 商品利润,"
        " round(g.累计利润 + a.经营收入 - a.经营支出, 4) as 经营利润,"
        " round(a.经营收入 + e.销售出货 + c.采购退货, 4) as 累计收入,"
        " round(a.经营支出 + c.采购进货 + e.销售退货, 4) as 累计支出,"
        " round(a.经营收入 + e.销售出货 + c.采购退货 - a.经营支出 - c.采购进货 - e.销售退货, 4) as 最终收益"
        " from (select coalesce(amount_sum(iif(活动名称 like ? escape '\\', 金额, null)), 0) as 经营收入,"
        " coalesce(abs(amount_sum(iif(活动名称 like ? escape '\\', 金额, null))), 0) as 经营支出 from zjsz where 1=1");
    q.binds << Sql::containsPattern(QStringLiteral("经营收入")) << Sql::containsPattern(QStringLiteral("经营支出"));
    q += z;
    q += QStringLiteral(
        ") as a, (select coalesce(amount_sum(进货已付), 0) as 采购进货, coalesce(abs(amount_sum(退货已付)), 0) as 采购退货"
        " from yprkp) as c, (select coalesce(amount_sum(出货已付), 0) as 销售出货,"
        " coalesce(abs(amount_sum(退货已付)), 0) as 销售退货 from ypck1) as e, profit as g");
    return q;
}

}
