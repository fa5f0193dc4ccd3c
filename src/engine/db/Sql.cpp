/*
 * Runs statements on the shared connection. run prepares the statement, binds values by position
 * and executes it; exec, scalar and firstColumn are built on run. Every failure is thrown as
 * Sql::Error through failure, which first reports errors from the shared connection's driver to
 * the connection module. Transaction begins on construction and rolls back in its destructor
 * unless committed. A count of open transactions, kept across all connections, makes the
 * connection module's pending notice wait until the last transaction closes. escapeLike and
 * containsPattern build LIKE patterns that match user text literally.
 */
#include "Sql.h"
#include "DatabaseConnection.h"

#include <QSqlDriver>
#include <QSqlError>

namespace Sql {

QSqlDatabase connection()
{
    return QSqlDatabase::database(DatabaseConnection::connectionName(), false);
}


namespace {
// Transactions open on any connection; a damage notice waits until none is.
int g_openTransactions = 0;

// The error of a failed statement; the connection module hears of it first,
// so that a damaged file stops all writing.
Error failure(const QSqlDriver *driver, const QSqlError &error, const QString &sql)
{
    // Only a failure on the shared connection's driver reaches the connection module; a statement
    // on another database throws without it.
    if (driver && driver == connection().driver())
        DatabaseConnection::instance()->noteStatementError(error);
    // nativeErrorCode holds SQLite's result code as text; toInt gives 0 when it is empty.
    return Error(error.text(), sql, error.nativeErrorCode().toInt());
}

}

bool step(QSqlQuery &query)
{
    // next() returns false both at the end of the rows and on a failure, so lastError tells the
    // two apart and only a real error is thrown.
    if (query.next())
        return true;
    const QSqlError error = query.lastError();
    if (error.type() == QSqlError::NoError)
        return false;
    throw failure(query.driver(), error, query.lastQuery());
}

Rows run(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw failure(db.driver(), q.lastError(), sql);
    // Binding is positional: binds[0] fills the first "?", binds[1] the second.
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        throw failure(db.driver(), q.lastError(), sql);
    return Rows(std::move(q));
}

Rows run(const QString &sql, const QVariantList &binds)
{
    return run(connection(), sql, binds);
}

int exec(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    return run(db, sql, binds).numRowsAffected();
}

int exec(const QString &sql, const QVariantList &binds)
{
    return exec(connection(), sql, binds);
}

QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    Rows q = run(db, sql, binds);
    // With no row the result is an invalid QVariant, which callers can tell apart from a row's
    // value.
    if (!q.next())
        return {};
    return q.value(0);
}

QVariant scalar(const QString &sql, const QVariantList &binds)
{
    return scalar(connection(), sql, binds);
}

QStringList firstColumn(const QString &sql, const QVariantList &binds)
{
    QStringList out;
    Rows q = run(sql, binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString escapeLike(const QString &userText)
{
    QString out;
    out.reserve(userText.size());
    for (const QChar c : userText) {
        // Example: "50%_a" becomes "50\%\_a", and containsPattern turns it into "%50\%\_a%" for
        // "LIKE ? ESCAPE '\'".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString containsPattern(const QString &userText)
{
    return QLatin1Char('%') + escapeLike(userText) + QLatin1Char('%');
}

Transaction::Transaction(QSqlDatabase db)
    : m_db(db)
{
    if (!m_db.transaction())
        throw failure(m_db.driver(), m_db.lastError(), QStringLiteral("BEGIN"));
    // m_counted makes close() lower the count once only, even when commit() closed before the
    // destructor runs.
    m_open = m_counted = true;
    ++g_openTransactions;
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
    close();
}

void Transaction::close()
{
    if (!m_counted)
        return;
    m_open = false;
    m_counted = false;
    // Example: with transactions open on two connections, the notice is said only when the second
    // one closes and the count is back to 0.
    if (--g_openTransactions == 0)
        DatabaseConnection::instance()->sayPendingNotice();
}

bool inTransaction()
{
    return g_openTransactions > 0;
}

void Transaction::commit()
{
    if (!m_open)
        return;
    // Run as a statement, not through QSqlDatabase::commit, whose error
    // drops SQLite's result code (a full disk would lose its cause).
    QSqlQuery commit(m_db);
    if (!commit.exec(QStringLiteral("COMMIT"))) {
        const QSqlError error = commit.lastError();
        // The rollback returns the file to its state before the transaction.
        m_db.rollback();
        // The error is built before close(), so the connection module hears of it before the count
        // can reach zero and the pending notice is said.
        Sql::Error e = failure(m_db.driver(), error, QStringLiteral("COMMIT"));
        close();
        throw e;
    }
    close();
}

}
