/*
 * Computes one product's stock in a single statement. spxx gathers the distinct product keys of
 * purchases and sales that have the code and spec. For each key, two correlated subqueries sum the
 * purchase and sale quantities, and a null sum counts as 0. run binds the trimmed texts and
 * formats the first row's value; labelText turns the result into the label.
 */
#include "StockQuery.h"

#include "NumberText.h"
#include "Sql.h"

#include <QSqlQuery>

namespace StockQuery {

Result run(const QString &code, const QString &spec, PurchaseSum sum)
{
    // Only the purchase sum is rounded, and only for Rounded4; the sales sum is never rounded
    // before the subtraction.
    const QString purchaseSum = sum == PurchaseSum::Rounded4 ? QStringLiteral("round(amount_sum(r.入库数量), 4)")
                                                             : QStringLiteral("amount_sum(r.入库数量)");
    const QString sql = QStringLiteral(
        "WITH spxx AS ("
        "  SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM yprk WHERE 商品编码 = ? AND 商品规格 = ?"
        "  UNION"
        "  SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM ypck WHERE 商品编码 = ? AND 商品规格 = ?) "
        "SELECT round(iif(累计入库数量 IS NULL, 0, 累计入库数量) - iif(累计出库数量 IS NULL, 0, 累计出库数量), 3) "
        "FROM (SELECT spxx.商品大类 AS 大类, spxx.商品名称 AS 名称,"
        "  (SELECT %1 FROM yprk r WHERE r.商品大类 = spxx.商品大类 AND r.商品名称 = spxx.商品名称"
        "     AND r.商品规格 = spxx.商品规格 AND r.商品编码 = spxx.商品编码) AS 累计入库数量,"
        "  (SELECT amount_sum(c.出库数量) FROM ypck c WHERE c.商品大类 = spxx.商品大类 AND c.商品名称 = spxx.商品名称"
        "     AND c.商品规格 = spxx.商品规格 AND c.商品编码 = spxx.商品编码) AS 累计出库数量"
        "  FROM spxx) "
        "ORDER BY 大类, 名称 LIMIT 1").arg(purchaseSum);
    const QString c = code.trimmed();
    const QString s = spec.trimmed();
    // The texts are bound twice, once for each half of the union in spxx.
    Sql::Rows q = Sql::run(sql, {c, s, c, s});
    Result result;
    // With no row, no movement matches code and spec, so found stays false and text stays empty.
    if (!q.next())
        return result;
    result.found = true;
    result.stock = q.value(0).toDouble();
    result.text = NumberText::general(result.stock);
    return result;
}

QString labelText(const Result &result)
{
    return result.found ? QStringLiteral("库存数:   ") + result.text : QString();
}

}
