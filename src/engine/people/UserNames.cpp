#include "UserNames.h"

#include "Sql.h"

#include <QSqlQuery>

namespace UserNames {

QStringList withSuperUser()
{
    QStringList names{QStringLiteral("超级用户")};
    QSqlQuery q = Sql::run(QStringLiteral("SELECT userName FROM userinfo ORDER BY rowid"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

}
