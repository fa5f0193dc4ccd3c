/*
 * Reads userName in rowid order behind the fixed super user entry.
 */
#include "UserNames.h"

#include "Sql.h"

namespace UserNames {

QStringList withSuperUser()
{
    return QStringList{QStringLiteral("超级用户")}
        + Sql::firstColumn(QStringLiteral("SELECT userName FROM userinfo ORDER BY rowid"));
}

}
