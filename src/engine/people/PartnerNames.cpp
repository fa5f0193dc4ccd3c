/*
 * Reads and adds partner short names in KhGHS, where each row's Peotype holds the kind's enum
 * number as text. all and search list names in PeoId order. addIfMissing inserts a bare row only
 * when exists finds no row of that kind with that name.
 */
#include "PartnerNames.h"

#include "Sql.h"

namespace PartnerNames {

QString kindCode(Kind kind)
{
    // The code is the enum's underlying number, so renumbering Kind would change which stored rows
    // each kind matches.
    return QString::number(static_cast<int>(kind));
}

QString kindWord(Kind kind)
{
    switch (kind) {
    case Kind::Customer:
        return QStringLiteral("客户");
    case Kind::Supplier:
        return QStringLiteral("供货商");
    case Kind::Other:
        return QStringLiteral("往来单位");
    }
    return {};
}

QStringList all(Kind kind)
{
    return Sql::firstColumn(QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = ? ORDER BY PeoId"),
                            {kindCode(kind)});
}

QStringList search(Kind kind, const QString &text)
{
    // Same order as all, narrowed to names containing the trimmed text.
    return Sql::firstColumn(QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = ? AND Peocode LIKE ? ESCAPE '\\' "
                                           "ORDER BY PeoId"),
                            {kindCode(kind), Sql::containsPattern(text.trimmed())});
}

bool exists(Kind kind, const QString &shortName)
{
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM KhGHS WHERE Peotype = ? AND Peocode = ?"),
                       {kindCode(kind), shortName}).toInt() > 0;
}

bool addIfMissing(Kind kind, const QString &shortName, const QString &salesperson)
{
    // An empty name is never stored. The same name under another kind is still added, since exists
    // checks kind and name together.
    if (shortName.isEmpty() || exists(kind, shortName))
        return false;
    Sql::exec(QStringLiteral("INSERT INTO KhGHS(Peocode, Peotype, Peoywy) VALUES(?, ?, ?)"),
              {shortName, kindCode(kind), salesperson.isEmpty() ? QVariant() : QVariant(salesperson)});
    return true;
}

}
