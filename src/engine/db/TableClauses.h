#pragma once
#include <QStringList>

class QSqlDatabase;

// What another tool may have put into the definition of one of our tables
// that changes what a write does: an ON CONFLICT clause (a new purchase
// silently deleting an earlier one), a UNIQUE or PRIMARY KEY constraint this
// program did not make, a CHECK, a generated column, a foreign key. Extra
// plain indexes and views change no write and are left alone; the product
// totals table is built again from ours whenever it differs.
namespace TableClauses {

// One line per clause found, naming the table and the clause; empty when
// every table of ours is as this program (at any version) made it. Reads
// only; throws Sql::Error when the file cannot be read.
QStringList foreign(QSqlDatabase db);

}
