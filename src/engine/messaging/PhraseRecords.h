#pragma once
#include <QList>
#include <QString>

// The common message texts of table cydx.
namespace PhraseRecords {
QString listStatement();
// Longest text the column holds.
int maxLength();
// Throw Sql::Error on failure. The texts must be checked by the caller.
qint64 add(const QString &text);
int update(qint64 id, const QString &text);
int remove(const QList<qint64> &ids); // in one transaction; rows deleted
}
