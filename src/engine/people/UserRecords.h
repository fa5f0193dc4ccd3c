#pragma once
#include "UserRights.h"

#include <QList>
#include <QString>
#include <QStringList>

// The users page's reads and writes of userinfo and of the no-negative-stock
// switch in cjyhpwd. User ids compare without regard to case.
namespace UserRecords {

struct User {
    QString id;
    QString name;
    QString password;
    UserRightFlags rights;
};

// The list statement: rowid as id (hidden), userId, userName, the fifteen
// right columns shown as "√" or empty; never the password.
QString listSql();
// The right columns of the list in order, with their titles.
struct RightColumn {
    bool UserRightFlags::*flag;
    const char *column;
    const char *listTitle;
};
const QList<RightColumn> &rightColumns();

// Whether a user with that id exists (without regard to case).
bool exists(const QString &id);
// The id as stored for that id (its own spelling); empty when there is none.
// Throws Sql::Error.
QString storedId(const QString &id);
// The row of that id; false when there is none.
bool read(const QString &id, User *user);
// Throws Sql::Error.
void add(const User &user);
// Rewrites the user stored under oldId; false when there is no such row.
// Throws Sql::Error.
bool change(const QString &oldId, const User &user);
// Deletes the users in one transaction; the number deleted. Throws Sql::Error.
int remove(const QStringList &ids);

// cjyhpwd.fkc of the table's one row; false without a row.
bool noNegativeStock();
// Stores the switch, adding the table's row when it has none.
void setNoNegativeStock(bool on);

}
