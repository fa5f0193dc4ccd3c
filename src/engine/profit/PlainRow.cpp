/*
 * Reads a row's numbers as SqliteNumber by their storage class and folds text columns into
 * length-prefixed byte keys with only ASCII letters lowered, so productKey from a statement and
 * personKey from a QVariant build keys that match; any other storage class throws NotPlain.
 */
#include "PlainRow.h"

#include "SqliteStatement.h"

#include <cstring>
#include <sqlite3.h>

namespace PlainRow {

namespace {

void appendFoldedText(QByteArray &key, QByteArrayView text)
{
    const qsizetype length = text.size();
    const qsizetype at = key.size();
    // The length goes in as the raw bytes of a qsizetype, then the folded text: "Ab" appends the
    // length 2 followed by "ab".
    key.resize(at + qsizetype(sizeof length) + length);
    char *out = key.data() + at;
    std::memcpy(out, &length, sizeof length);
    out += sizeof length;
    for (char c : text)
        *out++ = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

}

SqliteNumber number(const SqliteStatement &s, int column)
{
    switch (s.type(column)) {
    case SQLITE_INTEGER:
        return SqliteNumber::ofInteger(s.integer(column));
    case SQLITE_FLOAT:
        return SqliteNumber::ofReal(s.number(column));
    case SQLITE_NULL:
        return {};
    default:
        throw NotPlain{};
    }
}

bool appendFolded(QByteArray &key, const SqliteStatement &s, int column)
{
    const int type = s.type(column);
    if (type == SQLITE_NULL)
        return false;
    if (type != SQLITE_TEXT)
        throw NotPlain{};
    appendFoldedText(key, s.utf8(column));
    return true;
}

bool productKey(QByteArray &key, const SqliteStatement &s, int first)
{
    // Restarted on each call so one buffer can serve every row; a false return leaves a partial
    // key that the caller must not use.
    key.resize(0);
    for (int c = first; c < first + 4; ++c)
        if (!appendFolded(key, s, c))
            return false;
    return true;
}

QByteArray personKey(const QVariant &person)
{
    QByteArray key;
    if (!person.isNull())
        appendFoldedText(key, person.toString().toUtf8());
    return key;
}

}
