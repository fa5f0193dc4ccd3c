#pragma once
#include <QString>
#include <QStringList>

// Only the engine sees QtSql; windows include this header without it.
class QSqlDatabase;
#include "ProductTotalsTable.h"

// The one definition of the tables. Each operation runs in one transaction:
// a failing statement throws Sql::Error (with the statement's text) and the
// file is left as it was before the operation.
namespace Schema {

// A new file's tables, indexes and item seeds.
bool createSchema(QSqlDatabase db);
// Brings an existing file up to the present layout; run at every start. A
// missing or stale product totals table is built again meanwhile with the notice shown.
bool upgradeSchema(QSqlDatabase db, const ProductTotalsTable::LongStepNotice &notice = {});

// The statement that makes one of our tables as a new file has it; empty for
// a table that is not ours (the product totals are ProductTotalsTable's).
QString createStatement(const QString &table);

// True when a file holding these tables is one of ours: the three tables every
// file of ours has had (userinfo, yprk, ypck) are there and every other table
// is one we make, the product totals included (names compared without regard
// to case; SQLite's own ignored).
bool isOurTableSet(const QStringList &tables);

// The triggers in the file that are not ours, by name: ours are the product
// totals' triggers, each on its own table. Another tool's trigger would run
// inside our writes (a delete of every partner on an add, say).
QStringList foreignTriggers(QSqlDatabase db);

// The length a text column of the open file may hold (entry fields and the
// importer enforce it, SQLite does not): its declared varchar(n), or for a
// column declared without a length the length a new file gives it; 0 for
// columns that are not length-limited text.
int maxLength(const QString &table, const QString &column);
// n of the column's declared varchar(n) in that database; 0 when the column is
// missing or declared without a length.
int declaredLength(QSqlDatabase db, const QString &table, const QString &column);

// True when the table has the column (names compared without regard to case).
bool hasColumn(QSqlDatabase db, const QString &table, const QString &column);
bool hasTable(QSqlDatabase db, const QString &table);

}
