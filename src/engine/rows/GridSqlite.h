#pragma once
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// A statement run straight on the SQLite handle of a QSQLITE connection. The
// grid's SQL source steps through whole lists with it: QSqlQuery turns every
// column of every row into a QVariant, which is ten times slower for a million
// rows. Throws Sql::Error when the statement cannot be prepared or fails.
class GridSqliteStatement
{
public:
    GridSqliteStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
    // On a connection of its own (ReadConnections), one thread at a time.
    GridSqliteStatement(sqlite3 *handle, const QString &sql, const QVariantList &binds = {});
    ~GridSqliteStatement();
    GridSqliteStatement(const GridSqliteStatement &) = delete;
    GridSqliteStatement &operator=(const GridSqliteStatement &) = delete;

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
QString gridQuoted(const QString &identifier);
