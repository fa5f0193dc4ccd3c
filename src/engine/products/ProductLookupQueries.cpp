/*
 * Builds the product lookup statements over yprk from shared pieces: the four key columns, the
 * GROUP BY that folds repeated purchases of one product into one row and orders the rows, and the
 * escaped LIKE clause. Search texts become contains-patterns, bound once per clause;
 * productsOfCode runs its query directly and returns Product values.
 */
#include "ProductLookupQueries.h"

#include "Sql.h"

#include <QSqlQuery>

namespace ProductLookup {

namespace {
const QString kColumns = QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码");
const QString kGroup = QStringLiteral(" GROUP BY 商品大类, 商品名称, 商品规格, 商品编码"
                                      " ORDER BY 商品大类, 商品名称, 商品规格, 商品编码");
// The backslash escape lets the pattern's escaped % and _ match only themselves.
const QString kLike = QStringLiteral(" LIKE ? ESCAPE '\\'");
}

GridQuery allProducts()
{
    return {QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM yprk") + kGroup, {}};
}

GridQuery fuzzySearch(const QString &text)
{
    const QString pattern = Sql::containsPattern(text);
    // Four marks, one per column, each bound to the same pattern; a row is kept when any one
    // column matches.
    return {QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM yprk WHERE 商品大类") + kLike
                + QStringLiteral(" OR 商品名称") + kLike + QStringLiteral(" OR 商品规格") + kLike
                + QStringLiteral(" OR 商品编码") + kLike + kGroup,
            {pattern, pattern, pattern, pattern}};
}

GridQuery combinedSearch(const Product &typed)
{
    // Every column must match its own pattern, so each non-empty field narrows the result and an
    // empty one narrows nothing.
    return {QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM yprk WHERE 商品大类") + kLike
                + QStringLiteral(" AND 商品名称") + kLike + QStringLiteral(" AND 商品规格") + kLike
                + QStringLiteral(" AND 商品编码") + kLike + kGroup,
            {Sql::containsPattern(typed.productClass), Sql::containsPattern(typed.name),
             Sql::containsPattern(typed.spec), Sql::containsPattern(typed.code)}};
}

QList<Product> productsOfCode(const QString &code)
{
    // min() gives one stored spelling of the code for each combination.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, min(商品编码) FROM yprk"
                                          " WHERE 商品编码 = ? GROUP BY 商品大类, 商品名称, 商品规格"
                                          " ORDER BY 商品大类, 商品名称, 商品规格"),
                           {Sql::text(code)});
    QList<Product> products;
    while (q.next())
        products << Product{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return products;
}

}
