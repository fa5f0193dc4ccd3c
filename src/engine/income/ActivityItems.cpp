/*
 * Keeps the activity items of table hdmc, each with a name, a type and a memo. The two list
 * functions return statements for the caller to run, while exists, add, update and remove act on
 * the table directly. entries gives name(type) strings built by entryText, sorted by type and then
 * name using ChineseOrder.
 */
#include "ActivityItems.h"

#include "ChineseOrder.h"
#include "Sql.h"

#include <QSqlQuery>

#include <algorithm>

namespace ActivityItems {

namespace {
// This is the shared select list; each list function appends its own WHERE and ORDER BY.
const QString kColumns = QStringLiteral("SELECT id, 活动名称, 活动类型, 备注 FROM hdmc");
}

const QStringList &types()
{
    static const QStringList kTypes = {QStringLiteral("经营支出"), QStringLiteral("经营收入"),
                                       QStringLiteral("日常支出"), QStringLiteral("日常收入"),
                                       QStringLiteral("银行支出"), QStringLiteral("银行存入")};
    return kTypes;
}

QString allTypesCaption()
{
    return QStringLiteral("全部类别");
}

QString entryText(const QString &name, const QString &type)
{
    return name + QLatin1Char('(') + type + QLatin1Char(')');
}

Statement listOfType(const QString &type)
{
    // An empty type and the all-types caption both mean no filter.
    if (type.isEmpty() || type == allTypesCaption())
        return {kColumns + QStringLiteral(" ORDER BY id"), {}};
    return {kColumns + QStringLiteral(" WHERE 活动类型 = ? ORDER BY id"), {type}};
}

Statement listByName(const QString &text)
{
    // The ESCAPE clause makes backslash the escape character inside the pattern that
    // containsPattern builds from the text.
    return {kColumns + QStringLiteral(" WHERE 活动名称 LIKE ? ESCAPE '\\' ORDER BY id"), {Sql::containsPattern(text)}};
}

bool exists(const QString &name, const QString &type, qint64 exceptId)
{
    // Both inputs are trimmed, and the name compares under NOCASE, which folds only ASCII letters.
    // exceptId leaves out the item being edited; an id that no row has makes every row count.
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM hdmc WHERE 活动名称 = ? COLLATE NOCASE "
                                      "AND 活动类型 = ? AND id <> ?"),
                       {name.trimmed(), type.trimmed(), exceptId})
               .toInt()
        > 0;
}

qint64 add(const Item &item)
{
    // Only the name is trimmed, matching the trimmed comparison in exists. Type and memo go in as
    // given.
    Sql::Rows q = Sql::run(QStringLiteral("INSERT INTO hdmc (活动类型, 活动名称, 备注) VALUES (?, ?, ?)"),
                           {Sql::text(item.type), Sql::text(item.name.trimmed()), Sql::text(item.memo)});
    return q.lastInsertId().toLongLong();
}

bool update(qint64 id, const Item &item)
{
    // This is true only when some row had the id.
    return Sql::exec(QStringLiteral("UPDATE hdmc SET 活动类型 = ?, 活动名称 = ?, 备注 = ? WHERE id = ?"),
                     {Sql::text(item.type), Sql::text(item.name.trimmed()), Sql::text(item.memo), id})
        > 0;
}

int remove(const QList<qint64> &ids)
{
    Sql::Transaction transaction;
    int deleted = 0;
    for (qint64 id : ids)
        deleted += Sql::exec(QStringLiteral("DELETE FROM hdmc WHERE id = ?"), {id});
    transaction.commit();
    return deleted;
}

QStringList entries()
{
    QList<std::pair<QString, QString>> items; // type, name
    // GROUP BY drops duplicate type-and-name pairs, and rows with a null name are left out.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 活动类型, 活动名称 FROM hdmc WHERE 活动名称 IS NOT NULL "
                                          "GROUP BY 活动类型, 活动名称"));
    while (q.next())
        items.append({q.value(0).toString(), q.value(1).toString()});
    // By type, then name, in pinyin order.
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return ChineseOrder::less(a.first, b.first);
        return ChineseOrder::less(a.second, b.second);
    });
    QStringList out;
    for (const auto &[type, name] : items)
        out << entryText(name, type);
    return out;
}

QStringList typesInUse()
{
    // Unlike entries, this uses the database's own ordering of the type text. Null types are left
    // out and each type appears once.
    return Sql::firstColumn(QStringLiteral("SELECT 活动类型 FROM hdmc WHERE 活动类型 IS NOT NULL "
                                           "GROUP BY 活动类型 ORDER BY 活动类型"));
}

}
