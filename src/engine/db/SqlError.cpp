/*
 * Builds Sql::Error and puts SQLite result codes into the user's words. The constructor joins the
 * engine text and the statement into the what() text for logs. describe masks the code to its
 * primary part. For constraint failures and generic errors, it first looks in SQLite's English for
 * the table, column or constraint to name, then falls back to one fixed message per code. cause
 * gives describe's text only for the codes a user can act on, and withCause puts that text under a
 * headline.
 */
#include "SqlError.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// The name SQLite's English puts after one of its fixed phrases, quoted the
// program's way; empty when the text does not hold the phrase.
QString named(const QString &engineText, const QString &pattern)
{
    // The regex is built on each call; capture group 1 is the name that gets quoted.
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(engineText);
    // Example: "no such table: ypck" against the table pattern gives “ypck”.
    return m.hasMatch() ? QStringLiteral("“%1”").arg(m.captured(1)) : QString();
}

}

namespace Sql {

// what() reads as the engine text followed by the statement in brackets, e.g. "disk I/O error
// [COMMIT]".
Error::Error(const QString &engineText, const QString &statement, int code)
    : std::runtime_error((engineText + QStringLiteral(" [") + statement + QLatin1Char(']')).toStdString())
    , m_engineText(engineText)
    , m_statement(statement)
    , m_code(code)
{
}

QString Error::cause() const
{
    // The mask drops the extended part: 266 (SQLITE_IOERR_READ) becomes 10, SQLITE_IOERR.
    switch (m_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        // describe is given no engine text here, so only the fixed phrase for the code is used.
        return describe(m_code);
    default:
        return {};
    }
}

QString Error::withCause(const QString &headline) const
{
    const QString why = cause();
    // Example: headline "数据处理失败！" on a full disk gives "数据处理失败！\n磁盘已满。".
    return why.isEmpty() ? headline : headline + QLatin1Char('\n') + why + QStringLiteral("。");
}

QString Error::describe(int code, const QString &engineText)
{
    // Qt hands on the primary code only: the phrase tells the kind.
    if ((code & 0xff) == SQLITE_CONSTRAINT) {
        // The capture runs on over ", " so a unique key on several columns, such as "t.a, t.b", is
        // named whole.
        if (const QString what = named(engineText, QStringLiteral("^UNIQUE constraint failed: ([^ ]+(?:, [^ ]+)*)"));
            !what.isEmpty())
            return QStringLiteral("数据不符合数据库的约束：%1不能重复").arg(what);
        if (const QString what = named(engineText, QStringLiteral("^NOT NULL constraint failed: ([^ ]+)"));
            !what.isEmpty())
            return QStringLiteral("数据不符合数据库的约束：%1不能为空").arg(what);
    }
    // Missing tables and columns arrive as plain SQLITE_ERROR, so only the phrase can single them
    // out.
    if ((code & 0xff) == SQLITE_ERROR) {
        if (const QString table = named(engineText, QStringLiteral("^no such table: ([^ ]+)")); !table.isEmpty())
            return QStringLiteral("数据库里缺少表%1").arg(table);
        if (const QString column = named(engineText, QStringLiteral("^no such column: ([^ ]+)")); !column.isEmpty())
            return QStringLiteral("数据库里缺少列%1").arg(column);
        if (const QString column = named(engineText, QStringLiteral("^table [^ ]+ has no column named ([^ ]+)"));
            !column.isEmpty())
            return QStringLiteral("数据库里缺少列%1").arg(column);
    }
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return QStringLiteral("数据库文件正被另一个程序使用");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有权限使用数据库文件");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_IOERR:
        return QStringLiteral("磁盘读写出错");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏，或不是数据库文件");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_NOLFS:
        return QStringLiteral("系统不支持这么大的文件");
    case SQLITE_TOOBIG:
        return QStringLiteral("数据太大，超出了数据库的限度");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据不符合数据库的约束");
    case SQLITE_MISMATCH:
        return QStringLiteral("数据类型不符");
    case SQLITE_SCHEMA:
        return QStringLiteral("数据库的结构刚被改动，请再试一次");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("数据库操作被中止");
    default:
        // A statement the engine cannot run (its own error, a misuse): no
        // words help the user, the number helps whoever looks into it.
        return code ? QStringLiteral("数据库无法完成这一步（错误代码 %1）").arg(code)
                    : QStringLiteral("数据库无法完成这一步");
    }
}
}
