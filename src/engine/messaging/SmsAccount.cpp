/*
 * Reads and replaces the SMS account row of dxzc and names the settings keys of the holder's
 * details. read takes the lowest-ID row and leaves all three texts empty on an empty table.
 * replace deletes every row before inserting, so one account row remains.
 */
#include "SmsAccount.h"

#include "Sql.h"

#include <QStringList>

namespace SmsAccount {

Row read()
{
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 序列号, 密码, 签名 FROM dxzc ORDER BY ID LIMIT 1"));
    Row row;
    if (q.next()) {
        row.serial = q.value(0).toString();
        row.password = q.value(1).toString();
        row.signature = q.value(2).toString();
    }
    return row;
}

void replace(const QString &serial, const QString &password)
{
    Sql::Transaction transaction;
    Sql::exec(QStringLiteral("DELETE FROM dxzc"));
    Sql::exec(QStringLiteral("INSERT INTO dxzc (序列号, 密码, 签名) VALUES (?, ?, '')"), {serial, password});
    transaction.commit();
}

const QStringList &holderKeys()
{
    static const QStringList keys = {
        QStringLiteral("Edt_EntName"), QStringLiteral("Edt_LinkName"), QStringLiteral("Edt_LinkPhone"),
        QStringLiteral("Edt_LinkMobile"), QStringLiteral("Edt_Email"), QStringLiteral("Edt_Address"),
        QStringLiteral("Edt_PostCode"),
    };
    return keys;
}

}
