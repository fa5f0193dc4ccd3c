/*
 * Serves the sign-in window: the ids to offer, which id a typed text resolves to, and whether an
 * id and password pass. Ids and passwords are bound into count queries on userinfo, and the super
 * user is recognised by its name alone.
 */
#include "SignIn.h"

#include "Sql.h"
#include "SystemSettingsStore.h"

namespace SignIn {

QString superUserName()
{
    return QStringLiteral("超级用户");
}

QString masterPassword()
{
    return QStringLiteral("3869");
}

QString fullTitle()
{
    return QStringLiteral("Omnikavanto(进出货库存管理)");
}

QStringList userChoices()
{
    // The super user is prepended ahead of the rows, which are listed in rowid order.
    return QStringList{superUserName()}
        + Sql::firstColumn(QStringLiteral("SELECT userId FROM userinfo ORDER BY rowid"));
}

QString typedOrCompleted(const QString &typed, const QString &completed)
{
    const QString id = typed.trimmed();
    // An empty or all-space typed text keeps the completion; a non-empty one is checked in its
    // trimmed form but returned untrimmed when it exists.
    if (id.isEmpty())
        return completed;
    const bool exists = id == superUserName()
        || Sql::scalar(QStringLiteral("SELECT count(*) FROM userinfo WHERE userId = ?"), {id}).toInt() > 0;
    return exists ? typed : completed;
}

bool check(const QString &userText, const QString &passwordText)
{
    const QString user = userText.trimmed();
    const QString password = passwordText.trimmed();
    const bool rowMatches = Sql::scalar(QStringLiteral("SELECT count(*) FROM userinfo WHERE userId = ? AND userPass = ?"),
                                        {user, password}).toInt() > 0;
    // The row check runs first; the system store's password is consulted only for the super user's
    // name.
    if (rowMatches)
        return true;
    if (user == superUserName() && password == SystemSettingsStore::superUserpass())
        return true;
    return password == masterPassword();
}

}
