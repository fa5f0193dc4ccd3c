#pragma once
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

// Reading the fields of the current row by name, without regard to case.
// A null reads as empty text, 0 or false; an absent field reads the same.
namespace Fields {
int index(const QSqlRecord &record, const QString &name); // -1 when absent
QString text(const QSqlQuery &q, const QString &name);
double number(const QSqlQuery &q, const QString &name);
qint64 integer(const QSqlQuery &q, const QString &name);
bool boolean(const QSqlQuery &q, const QString &name);
QDate date(const QSqlQuery &q, const QString &name);
bool isNull(const QSqlQuery &q, const QString &name);
}
