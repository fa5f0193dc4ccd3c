#include "ProductLists.h"

#include "ChineseOrder.h"
#include "SettingsKeys.h"
#include "Sql.h"

namespace ProductLists {

namespace {
const QString kLike = QStringLiteral(" LIKE ? ESCAPE '\\' ");

// The purchased products: the running totals hold one row per product key
// (compared as yprk compares its keys) with its count of purchase rows, so a
// list or a typed search reads one row per product, not one per purchase
// (each search over yprk scanned every purchase: some 10 ms at 200,000).
QString purchasedProducts(const QString &column, const QString &conditions)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE purchase_rows > 0%3 GROUP BY %1 ORDER BY %1")
        .arg(column, QString::fromUtf8(StoredNames::kProductTotalsTable), conditions);
}
}

QStringList classes()
{
    return ChineseOrder::sorted(Sql::firstColumn(purchasedProducts(QStringLiteral("商品大类"), {})));
}

QStringList names(const QString &c)
{
    return ChineseOrder::sorted(
        Sql::firstColumn(purchasedProducts(QStringLiteral("商品名称"), QStringLiteral(" AND 商品大类 = ?")),
                         {Sql::text(c)}));
}

QStringList specs(const QString &c, const QString &n)
{
    return ChineseOrder::sorted(Sql::firstColumn(
        purchasedProducts(QStringLiteral("商品规格"), QStringLiteral(" AND 商品大类 = ? AND 商品名称 = ?")),
        {Sql::text(c), Sql::text(n)}));
}

QStringList codes(const QString &c, const QString &n, const QString &s)
{
    return Sql::firstColumn(purchasedProducts(QStringLiteral("商品编码"),
                                              QStringLiteral(" AND 商品大类 = ? AND 商品名称 = ? AND 商品规格 = ?")),
                            {Sql::text(c), Sql::text(n), Sql::text(s)});
}

QStringList searchClasses(const QString &text)
{
    return ChineseOrder::sorted(Sql::firstColumn(
        purchasedProducts(QStringLiteral("商品大类"), QStringLiteral(" AND 商品大类") + kLike),
        {Sql::containsPattern(text.trimmed())}));
}

QStringList searchNames(const QString &c, const QString &text)
{
    return ChineseOrder::sorted(Sql::firstColumn(
        purchasedProducts(QStringLiteral("商品名称"), QStringLiteral(" AND 商品大类 = ? AND 商品名称") + kLike),
        {Sql::text(c), Sql::containsPattern(text.trimmed())}));
}

QStringList searchSpecs(const QString &c, const QString &n, const QString &text)
{
    return ChineseOrder::sorted(Sql::firstColumn(
        purchasedProducts(QStringLiteral("商品规格"),
                          QStringLiteral(" AND 商品大类 = ? AND 商品名称 = ? AND 商品规格") + kLike),
        {Sql::text(c), Sql::text(n), Sql::containsPattern(text.trimmed())}));
}

bool anyPurchase()
{
    return Sql::run(QStringLiteral("SELECT 1 FROM yprk LIMIT 1")).next();
}

}
