#pragma once
#include "SqliteNumber.h"

#include <QByteArray>
#include <QVariant>

class SqliteStatement;

// A statement's row as the profit run reads it, in SQLite's own terms. A value
// of a kind the run does not copy SQLite's handling of (text in a number
// column, a number or blob in a text column) throws NotPlain: the run then
// leaves the work to its grouping statements.
namespace PlainRow {

struct NotPlain
{
};

SqliteNumber number(const SqliteStatement &s, int column);
// Appends a text column folded as NOCASE compares (ASCII letters only), with
// its length first so that no two key lists run together. False for null.
bool appendFolded(QByteArray &key, const SqliteStatement &s, int column);
// The four product key columns from `first` as one key; false when one of
// them is null (such a row joins no product).
bool productKey(QByteArray &key, const SqliteStatement &s, int first);
// A person's key as appendFolded makes it from the column's text; empty for
// null.
QByteArray personKey(const QVariant &person);

}
