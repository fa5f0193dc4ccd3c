/*
 * Finds the latest purchase unit price in yprk for a product code and spec. first runs one query
 * built around a condition fragment. find tries this supplier, then no supplier, then any row, and
 * stops at the first price found.
 */
#include "LastPurchasePrice.h"

#include "Sql.h"

#include <QSqlQuery>

namespace LastPurchasePrice {

namespace {
std::optional<double> first(const QString &condition, const QVariantList &binds)
{
    // 入库数量 >= 0 keeps returns out. The fragment is spliced in with arg, so its placeholders must
    // match the extra binds.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 入库单价 FROM yprk WHERE 商品编码 = ? AND 商品规格 = ? "
                                          "AND 入库数量 >= 0 %1 ORDER BY 入库日期 DESC, ID DESC LIMIT 1")
                               .arg(condition),
                           binds);
    // A NULL price counts as none, so find moves to the next rule instead of giving 0.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toDouble();
}
}

std::optional<double> fromSupplier(const QString &code, const QString &spec, const QString &supplier)
{
    return first(QStringLiteral("AND 供货商 = ?"), {code, spec, supplier.trimmed()});
}

std::optional<double> withoutSupplier(const QString &code, const QString &spec)
{
    return first(QStringLiteral("AND 供货商 = ''"), {code, spec});
}

std::optional<double> fromAnyone(const QString &code, const QString &spec)
{
    return first(QString(), {code, spec});
}

std::optional<double> find(const QString &code, const QString &spec, const QString &supplier)
{
    if (auto price = fromSupplier(code, spec, supplier))
        return price;
    if (auto price = withoutSupplier(code, spec))
        return price;
    return fromAnyone(code, spec);
}

}
