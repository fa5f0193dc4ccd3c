#pragma once
#include <QString>
#include <stdexcept>

namespace Sql {

// A failed statement: the database's message and the statement's text, and
// SQLite's result code when there is one (0 otherwise). Kept apart from the
// SQL helpers so that windows can catch it without seeing them.
class Error : public std::runtime_error
{
public:
    Error(const QString &message, const QString &statement, int code = 0);
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    int code() const { return m_code; }
    // Why, in the user's words, where the user can do something about it (the
    // disk is full, the file is read-only or in use, a disk error, the file
    // cannot be opened); empty for other failures.
    QString cause() const;
    // A failed command's message: the headline ("数据处理失败！"), then the
    // cause on a line of its own when there is one.
    QString withCause(const QString &headline) const;

private:
    QString m_message;
    QString m_statement;
    int m_code = 0;
};

}
