#pragma once
#include <QString>
#include <stdexcept>

namespace Sql {

// A failed statement: SQLite's result code when there is one (0 otherwise),
// the engine's own text and the statement's text. Kept apart from the SQL
// helpers so that windows can catch it without seeing them.
class Error : public std::runtime_error
{
public:
    Error(const QString &engineText, const QString &statement, int code = 0);
    // The failure in the user's words, said from the result code (and the
    // table or column SQLite named); SQLite's English never reaches a
    // message.
    QString message() const { return describe(m_code, m_engineText); }
    // SQLite's (or the program's own) text, for logs.
    QString engineText() const { return m_engineText; }
    QString statement() const { return m_statement; }
    int code() const { return m_code; }
    // Why, in the user's words, where the user can do something about it (the
    // disk is full, the file is read-only or in use, a disk error, the file
    // cannot be opened); empty for other failures.
    QString cause() const;
    // A failed command's message: the headline ("数据处理失败！"), then the
    // cause on a line of its own when there is one.
    QString withCause(const QString &headline) const;

    // Any SQLite result code (primary or extended; 0 for a failure that has
    // none) in the user's words, with the names SQLite's text gives for a
    // missing table or column or a broken constraint.
    static QString describe(int code, const QString &engineText = {});

private:
    QString m_engineText;
    QString m_statement;
    int m_code = 0;
};

}
