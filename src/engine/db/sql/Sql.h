#pragma once
#include "SqlError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Running statements on the one shared connection. Values always go in as bound
// parameters ("?" placeholders), never pasted into the text.
namespace Sql {

// The shared connection (the connection module's adoConn).
QSqlDatabase connection();

// Prepares, binds in order and runs; throws Sql::Error on failure. The returned
// query is positioned before the first row.
QSqlQuery run(const QString &sql, const QVariantList &binds = {});
QSqlQuery run(QSqlDatabase db, const QString &sql, const QVariantList &binds = {});
// Runs a statement that returns no rows; the number of rows it changed.
int exec(const QString &sql, const QVariantList &binds = {});
int exec(QSqlDatabase db, const QString &sql, const QVariantList &binds = {});

// First column of the first row, or an invalid QVariant without rows.
QVariant scalar(const QString &sql, const QVariantList &binds = {});
QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &binds = {});
// The first column of every row as text, in the statement's order (NULL: "").
QStringList firstColumn(const QString &sql, const QVariantList &binds = {});

// Text for a column that is never NULL: a null QString binds as ''.
inline QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// A LIKE pattern that matches the user's text literally inside "%...%"; use
// with "LIKE ? ESCAPE '\'".
QString containsPattern(const QString &userText);
QString escapeLike(const QString &userText);

// One transaction: rolled back on destruction unless commit() was called.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db = connection());
    ~Transaction();
    void commit(); // throws Sql::Error when the commit fails
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    void close();

    QSqlDatabase m_db;
    bool m_open = false;
    bool m_counted = false;
};

// True while a Transaction is open on any connection.
bool inTransaction();

}
