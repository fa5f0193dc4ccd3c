#pragma once
#include <QString>

// Shared by the benchmark files: the database of --home opened with message
// boxes silenced, and closed again; checks that a command did its work.
namespace Benchmarks {
void openDatabase();
void closeDatabase();
// The largest ID of a movement table (0 when empty).
qint64 lastRowId(const QString &table);
// Stops the run unless exactly one row was added after `before` and it passes
// rowTest (an SQL condition over the table's columns).
void expectAdded(const QString &table, qint64 before, const QString &rowTest);
}
