#pragma once
#include <QDate>
#include "Sql.h"

#include <QSqlRecord>
#include <QString>

// Reading the fields of the current row by name, without regard to case.
// A null reads as empty text, 0 or false; an absent field reads the same.
namespace Fields {
int index(const QSqlRecord &record, const QString &name); // -1 when absent
QString text(const Sql::Rows &q, const QString &name);
double number(const Sql::Rows &q, const QString &name);
qint64 integer(const Sql::Rows &q, const QString &name);
bool boolean(const Sql::Rows &q, const QString &name);
QDate date(const Sql::Rows &q, const QString &name);
bool isNull(const Sql::Rows &q, const QString &name);
}
