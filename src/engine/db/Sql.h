#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

// Running statements on the one shared connection. Values always go in as bound
// parameters ("?" placeholders), never pasted into the text.
namespace Sql {

// The shared connection (the connection module's adoConn).
QSqlDatabase connection();

// A failed statement: the database's message and the statement's text, and
// SQLite's result code when there is one (0 otherwise).
class Error : public std::runtime_error
{
public:
    Error(const QString &message, const QString &statement, int code = 0);
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    int code() const { return m_code; }

private:
    QString m_message;
    QString m_statement;
    int m_code = 0;
};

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
    QSqlDatabase m_db;
    bool m_open = false;
};

}
