/*
 * Stores the common SMS texts of table cydx: a list statement for the caller to run, the column's
 * length limit from Schema, and add, update and delete by ID. Only remove is wrapped in a
 * transaction.
 */
#include "PhraseRecords.h"

#include "Schema.h"
#include "Sql.h"

namespace PhraseRecords {

QString listStatement()
{
    return QStringLiteral("SELECT ID AS id, 短信内容 FROM cydx ORDER BY ID");
}

int maxLength()
{
    return Schema::maxLength(QStringLiteral("cydx"), QStringLiteral("短信内容"));
}

qint64 add(const QString &text)
{
    Sql::Rows q = Sql::run(QStringLiteral("INSERT INTO cydx (短信内容) VALUES (?)"), {text});
    return q.lastInsertId().toLongLong();
}

int update(qint64 id, const QString &text)
{
    return Sql::exec(QStringLiteral("UPDATE cydx SET 短信内容 = ? WHERE ID = ?"), {text, id});
}

int remove(const QList<qint64> &ids)
{
    Sql::Transaction transaction;
    int deleted = 0;
    for (qint64 id : ids)
        deleted += Sql::exec(QStringLiteral("DELETE FROM cydx WHERE ID = ?"), {id});
    transaction.commit();
    return deleted;
}

}
