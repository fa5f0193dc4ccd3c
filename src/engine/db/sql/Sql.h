#pragma once
#include "SqlError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Running statements on the one shared connection. Values always go in as bound
// parameters ("?" placeholders), never pasted into the text.
namespace Sql {

// The shared connection (the connection module's adoConn).
QSqlDatabase connection();

// Steps a query to its next row; false after the last. A step that fails
// (a damaged page, a full disk, a function that refuses a value) throws
// Sql::Error with SQLite's result code, after the connection module has
// heard of it: QSqlQuery::next() alone says false for both, and a list, a sum
// or a check would go on with part of the rows.
bool step(QSqlQuery &query);

// The rows of a statement run by run(), positioned before the first row.
// There is no other way to step them than next(), which throws as step() does.
class Rows
{
public:
    explicit Rows(QSqlQuery query) : m_query(std::move(query)) {}
    bool next() { return step(m_query); }
    QVariant value(int column) const { return m_query.value(column); }
    QVariant value(const QString &name) const { return m_query.value(name); }
    QSqlRecord record() const { return m_query.record(); }
    bool isNull(int column) const { return m_query.isNull(column); }
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    QVariant lastInsertId() const { return m_query.lastInsertId(); }

private:
    QSqlQuery m_query;
};

// Prepares, binds in order and runs; throws Sql::Error on failure.
Rows run(const QString &sql, const QVariantList &binds = {});
Rows run(QSqlDatabase db, const QString &sql, const QVariantList &binds = {});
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
