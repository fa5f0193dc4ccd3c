#pragma once
#include <QList>
#include <QString>

class QSqlDatabase;

// What another tool may have put into the definition of one of our tables
// that changes what a write does: an ON CONFLICT clause (a new purchase
// silently deleting an earlier one), a UNIQUE or PRIMARY KEY constraint this
// program did not make, a CHECK, a generated column, a foreign key. Extra
// plain indexes and views change no write and are left alone, and so is a
// unique index or UNIQUE constraint that holds the table's own integer key:
// the key is unique already, so it can never refuse or replace a row. The
// product totals table is built again from ours whenever it differs.
namespace TableClauses {

// One clause found: the table it changes, the clause, and the index that
// holds it when it was made on its own (empty when it is written into the
// table's definition), so the user is told what to remove.
struct Clause {
    QString table;
    QString clause;
    QString index;

    // "表“yprk”的 UNIQUE(商品编码)（索引“tool_code”）"
    QString text() const;
};

// Every clause found; empty when every table of ours is as this program (at
// any version) made it. Reads only; throws Sql::Error when the file cannot
// be read.
QList<Clause> foreign(const QSqlDatabase &db);
}
