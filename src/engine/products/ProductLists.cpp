#include "ProductLists.h"

#include "ChineseOrder.h"
#include "DatabaseConnection.h"
#include "LikeMatch.h"
#include "SettingsKeys.h"
#include "Sql.h"

#include <array>

namespace ProductLists {

namespace {

// The purchased products: the running totals hold one row per product key
// (compared as yprk compares its keys) with its count of purchase rows, so a
// list reads one row per product, not one per purchase (a list over yprk
// scanned every purchase: some 10 ms at 200,000).
QString purchasedProducts(const QString &column, const QString &conditions)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE purchase_rows > 0%3 GROUP BY %1 ORDER BY %1")
        .arg(column, QString::fromUtf8(StoredNames::kProductTotalsTable), conditions);
}

// The last list of each box, kept while the connection has changed no row
// since (the program holds the file's lock, so no one else writes; a list read
// inside a transaction is not kept, since a rollback undoes rows but not the
// count of changes): typing narrows a search a keystroke at a time, and each
// keystroke filters the kept list in its order instead of reading and sorting
// every product again (100,000 names of a class took 0.25 s a keystroke).
struct KeptList {
    quint64 opening = 0;
    qint64 changes = -1;
    QVariantList binds;
    QStringList items;
};

enum Level { Classes, Names, Specs, Codes };

QStringList listOf(Level level, const QVariantList &binds)
{
    static std::array<KeptList, 4> kept;
    KeptList &k = kept[level];
    const DatabaseConnection &connection = *DatabaseConnection::instance();
    const bool keep = !connection.inTransaction();
    const quint64 opening = connection.openings();
    const qint64 changes = Sql::scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
    if (keep && k.opening == opening && k.changes == changes && k.binds == binds)
        return k.items;

    static const QString conditions[] = {QString(), QStringLiteral(" AND 商品大类 = ?"),
                                         QStringLiteral(" AND 商品大类 = ? AND 商品名称 = ?"),
                                         QStringLiteral(" AND 商品大类 = ? AND 商品名称 = ? AND 商品规格 = ?")};
    static const QString columns[] = {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                                      QStringLiteral("商品编码")};
    QStringList items = Sql::firstColumn(purchasedProducts(columns[level], conditions[level]), binds);
    // Codes keep the statement's order.
    if (level != Codes)
        ChineseOrder::sort(items);
    k = keep ? KeptList{opening, changes, binds, items} : KeptList{};
    return items;
}

QStringList containing(const QStringList &items, const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return items;
    QStringList hits;
    for (const QString &item : items)
        if (LikeMatch::contains(item, wanted))
            hits << item;
    return hits;
}

}

QStringList classes()
{
    return listOf(Classes, {});
}

QStringList names(const QString &c)
{
    return listOf(Names, {Sql::text(c)});
}

QStringList specs(const QString &c, const QString &n)
{
    return listOf(Specs, {Sql::text(c), Sql::text(n)});
}

QStringList codes(const QString &c, const QString &n, const QString &s)
{
    return listOf(Codes, {Sql::text(c), Sql::text(n), Sql::text(s)});
}

QStringList searchClasses(const QString &text)
{
    return containing(classes(), text);
}

QStringList searchNames(const QString &c, const QString &text)
{
    return containing(names(c), text);
}

QStringList searchSpecs(const QString &c, const QString &n, const QString &text)
{
    return containing(specs(c, n), text);
}

bool anyPurchase()
{
    return Sql::run(QStringLiteral("SELECT 1 FROM yprk LIMIT 1")).next();
}

}
