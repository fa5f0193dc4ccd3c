#include "ProductLists.h"

#include "ChineseOrder.h"
#include "Sql.h"

namespace ProductLists {

namespace {
const QString kLike = QStringLiteral(" LIKE ? ESCAPE '\\' ");
}

QStringList classes()
{
    return ChineseOrder::sorted(Sql::firstColumn(QStringLiteral("SELECT 商品大类 FROM yprk GROUP BY 商品大类 ORDER BY 商品大类")));
}

QStringList names(const QString &c)
{
    return ChineseOrder::sorted(Sql::firstColumn(QStringLiteral("SELECT 商品名称 FROM yprk WHERE 商品大类 = ? GROUP BY 商品名称 ORDER BY 商品名称"),
                  {Sql::text(c)}));
}

QStringList specs(const QString &c, const QString &n)
{
    return ChineseOrder::sorted(Sql::firstColumn(QStringLiteral("SELECT 商品规格 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? "
                                 "GROUP BY 商品规格 ORDER BY 商品规格"),
                  {Sql::text(c), Sql::text(n)}));
}

QStringList codes(const QString &c, const QString &n, const QString &s)
{
    return Sql::firstColumn(QStringLiteral("SELECT 商品编码 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? AND 商品规格 = ? "
                                           "GROUP BY 商品编码 ORDER BY 商品编码"),
                            {Sql::text(c), Sql::text(n), Sql::text(s)});
}

QStringList searchClasses(const QString &text)
{
    return ChineseOrder::sorted(Sql::firstColumn(QStringLiteral("SELECT 商品大类 FROM yprk WHERE 商品大类") + kLike
                      + QStringLiteral("GROUP BY 商品大类 ORDER BY 商品大类"),
                  {Sql::containsPattern(text.trimmed())}));
}

QStringList searchNames(const QString &c, const QString &text)
{
    return ChineseOrder::sorted(Sql::firstColumn(QStringLiteral("SELECT 商品名称 FROM yprk WHERE 商品大类 = ? AND 商品名称") + kLike
                      + QStringLiteral("GROUP BY 商品名称 ORDER BY 商品名称"),
                  {Sql::text(c), Sql::containsPattern(text.trimmed())}));
}

QStringList searchSpecs(const QString &c, const QString &n, const QString &text)
{
    return ChineseOrder::sorted(Sql::firstColumn(QStringLiteral("SELECT 商品规格 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? AND 商品规格") + kLike
                      + QStringLiteral("GROUP BY 商品规格 ORDER BY 商品规格"),
                  {Sql::text(c), Sql::text(n), Sql::containsPattern(text.trimmed())}));
}

bool anyPurchase()
{
    return Sql::run(QStringLiteral("SELECT 1 FROM yprk LIMIT 1")).next();
}

}
