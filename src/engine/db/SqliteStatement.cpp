/*
 * Runs SQL straight on the SQLite handle behind an open QSQLITE connection. The constructor
 * prepares the text and binds the values, next() steps row by row, and runWith() resets, binds
 * again and steps to the end for a repeated insert. The column readers read the row of the last
 * step. Every SQLite failure goes through fail(), which tells the connection module the extended
 * result code before throwing Sql::Error. The destructor finalizes the statement.
 */
#include "SqliteStatement.h"

#include "DatabaseConnection.h"
#include "Sql.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <sqlite3.h>

namespace {

// The driver's handle is used only when it is typed "sqlite3*"; a closed or non-SQLite connection
// gives nullptr, which the constructor turns into Sql::Error.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Null binds NULL, and Bool and the integer types bind as 64-bit integers, so true is stored as 1.
// SQLITE_TRANSIENT makes SQLite copy the temporary buffers before they are freed.
int bind(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(st, index);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default:
        break;
    }
    QString text;
    // Dates bind as text in SQLite's own date layout so that date functions and text comparisons
    // read them.
    if (v.typeId() == QMetaType::QDate)
        text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    else if (v.typeId() == QMetaType::QDateTime)
        text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else
        text = v.toString();
    // The length is in bytes: "abc" is 3 UTF-16 units, so 6 bytes.
    return sqlite3_bind_text16(st, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

}

QString quotedIdentifier(const QString &identifier)
{
    QString q = identifier;
    // A quote inside the name is doubled: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

SqliteStatement::SqliteStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
    : SqliteStatement(handleOf(db), sql, binds)
{
}

SqliteStatement::SqliteStatement(sqlite3 *handle, const QString &sql, const QVariantList &binds)
    : m_handle(handle)
    , m_sql(sql)
{
    if (!m_handle)
        throw Sql::Error(QStringLiteral("no open SQLite connection"), sql);
    if (sqlite3_prepare16_v2(m_handle, sql.utf16(), int(sql.size() * sizeof(char16_t)), &m_statement, nullptr)
        != SQLITE_OK)
        fail();
    // Text holding only blanks or comments prepares without error but yields no statement.
    if (!m_statement)
        throw Sql::Error(QStringLiteral("empty statement"), sql);
    // SQLite parameters count from 1, so list entry i binds to placeholder i + 1.
    for (int i = 0; i < binds.size(); ++i)
        if (bind(m_statement, i + 1, binds.at(i)) != SQLITE_OK)
            fail();
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::fail() const
{
    // The message and the code are read from the handle right after the failing call, before
    // anything else runs on it.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
    const int code = sqlite3_extended_errcode(m_handle);
    // As every other statement: a damaged file stops all writing.
    DatabaseConnection::instance()->noteFailure(code);
    throw Sql::Error(message, m_sql, code);
}

bool SqliteStatement::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // fail() never returns, so no value is needed after it.
    fail();
}

void SqliteStatement::runWith(const QVariantList &binds)
{
    // A reset keeps earlier bindings, so a placeholder beyond this list keeps its last value.
    sqlite3_reset(m_statement);
    for (int i = 0; i < binds.size(); ++i)
        if (bind(m_statement, i + 1, binds.at(i)) != SQLITE_OK)
            fail();
    // Steps until SQLITE_DONE; any rows are discarded.
    while (next()) {
    }
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

QString SqliteStatement::declaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_statement, column));
}

bool SqliteStatement::isInteger(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_INTEGER;
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::number(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

int SqliteStatement::type(int column) const
{
    return sqlite3_column_type(m_statement, column);
}

QByteArrayView SqliteStatement::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // The text is fetched before its byte count, so the count matches the UTF-8 form. The view
    // dies at the next step.
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_TEXT: {
        const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(m_statement, column));
        // The byte count is halved to give UTF-16 units.
        return QString(reinterpret_cast<const QChar *>(text), sqlite3_column_bytes16(m_statement, column) / 2);
    }
    case SQLITE_BLOB: {
        const char *blob = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArray(blob, sqlite3_column_bytes(m_statement, column));
    }
    default:
        // SQLITE_NULL gives an invalid QVariant.
        return {};
    }
}
