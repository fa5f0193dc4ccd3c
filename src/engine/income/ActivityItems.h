#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The income and expense items (table hdmc): a name under one of six fixed
// types. The income page books its entries as "name(type)".
namespace ActivityItems {

// The six types, in the order the type trees show them. They are fixed: not
// stored on their own, never added, renamed or removed.
const QStringList &types();
// "全部类别", the root of the item list's type tree.
QString allTypesCaption();

// "房租(经营支出)": how an entry names its item.
QString entryText(const QString &name, const QString &type);

struct Statement {
    QString sql;
    QVariantList binds;
};
// The item list (id, 活动名称, 活动类型, 备注): all items for an empty type or
// the root caption, else the items of that type.
Statement listOfType(const QString &type);
// Items whose name contains the text (over all types; % and _ match themselves).
Statement listByName(const QString &text);

struct Item {
    QString type;
    QString name; // stored trimmed
    QString memo;
};

// Whether another item (not the one of exceptId, when given) has this name
// and type; names compare without regard to case. Throws Sql::Error.
bool exists(const QString &name, const QString &type, qint64 exceptId = -1);
// The new row's id. Throws Sql::Error.
qint64 add(const Item &item);
// Rewrites the item of that id; false when no such row. Throws Sql::Error.
bool update(qint64 id, const Item &item);
// Deletes the items of these ids in one transaction; the number deleted.
// Entries that name a deleted item keep their text. Throws Sql::Error.
int remove(const QList<qint64> &ids);

// "name(type)" of every distinct item, ordered by type and name.
QStringList entries();
// Every type that has an item, in order.
QStringList typesInUse();

}
