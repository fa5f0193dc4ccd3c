#pragma once
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// A statement run straight on the SQLite handle of a QSQLITE connection: the
// grid's SQL source, the import's insert and the profit runs step through
// whole lists or many rows with it, where QSqlQuery turns every column of
// every row into a QVariant (ten times slower for a million rows). Throws
// Sql::Error when the statement cannot be prepared or fails.
class SqliteStatement
{
public:
    SqliteStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
    // On a connection of its own (ReadConnections), one thread at a time.
    SqliteStatement(sqlite3 *handle, const QString &sql, const QVariantList &binds = {});
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Steps to the next row; false after the last.
    bool next();
    // Runs the statement again from its start with these values bound (an
    // insert repeated for many rows), to its end.
    void runWith(const QVariantList &binds);

    int columnCount() const;
    QString columnName(int column) const;
    // The declared type of a table column; empty for an expression.
    QString declaredType(int column) const;
    bool isInteger(int column) const;
    qint64 integer(int column) const;
    double number(int column) const; // SQLite's own conversion for text
    QVariant value(int column) const;
    // The column's storage class in this row (SQLITE_INTEGER ... SQLITE_NULL)
    // and its text as UTF-8, valid until the next step.
    int type(int column) const;
    QByteArrayView utf8(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
};

// An SQL identifier in double quotes.
QString quotedIdentifier(const QString &identifier);
