#include "SqlError.h"

#include <sqlite3.h>

namespace Sql {

Error::Error(const QString &message, const QString &statement, int code)
    : std::runtime_error((message + QStringLiteral(" [") + statement + QLatin1Char(']')).toStdString())
    , m_message(message)
    , m_statement(statement)
    , m_code(code)
{
}

QString Error::cause() const
{
    switch (m_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库文件正被另一个程序使用");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_IOERR:
        return QStringLiteral("磁盘读写出错");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件");
    default:
        return {};
    }
}

QString Error::withCause(const QString &headline) const
{
    const QString why = cause();
    return why.isEmpty() ? headline : headline + QLatin1Char('\n') + why + QStringLiteral("。");
}

}
