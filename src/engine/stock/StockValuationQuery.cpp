#include "StockValuationQuery.h"

#include "Sql.h"
#include "UnitCostQuery.h"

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
    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::StockValuation);
    o.periodIn = PeriodCondition(r.period, QStringLiteral("入库日期"));
    o.periodEndIn = PeriodEndCondition(r.period, QStringLiteral("入库日期"));
    o.periodOut = PeriodCondition(r.period, QStringLiteral("出库日期"));
    if (!r.allProducts)
        o.salesFilter = personFilter(r);
    const UnitCostQuery cost(o);

    SqlCondition s;
    s.sql = QStringLiteral("with ");
    s += cost.commonTables();
    s += QStringLiteral(", ");
    s += UnitCostQuery::groupedTable(QStringLiteral("ypckall"), QStringLiteral("ypck"), QStringLiteral("出库数量"),
                                     QStringLiteral("累计出库数量"), QStringLiteral("累计出库金额"), true);
    s += QStringLiteral(", ");
    s += UnitCostQuery::groupedTable(QStringLiteral("ypck2"), QStringLiteral("ypck"), QStringLiteral("出库数量"),
                                     QStringLiteral("出库数量2"), QStringLiteral("出库金额2"), true,
                                     PeriodEndCondition(r.period, QStringLiteral("出库日期")));
    s += selectList();
    s += QStringLiteral(" from spxx");
    for (const char *alias : {"yprkall", "yprk3", "yprk2", "ypckall", "ypck2", "yprk1", "ypck1"})
        s += UnitCostQuery::leftJoin(QLatin1String(alias));
    s += QStringLiteral(" where 1=1");
    if (!r.allProducts) {
        s += movementCondition(r);
        s += productFilter(r);
        s += stockCondition(r);
    }
    s += QStringLiteral(" order by spxx.商品大类, spxx.商品名称, spxx.商品规格, spxx.商品编码");
    return s;
}

}
