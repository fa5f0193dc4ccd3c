#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Shared by the benchmark files: the database of --home opened with message
// boxes silenced, and closed again; checks that a command did its work.
namespace Benchmarks {
void openDatabase();
void closeDatabase();
// The largest ID of a movement table (0 when empty).
qint64 lastRowId(const QString &table);
// Stops the run unless exactly one row was added after `before` and it passes
// rowTest (an SQL condition over the table's columns). The row is looked for
// among those above `before`, not at before + 1: an AUTOINCREMENT counter may
// stand above the largest ID (rows deleted at the end).
void expectAdded(const QString &table, qint64 before, const QString &rowTest);

// Where tables stood before a benchmark added rows to them: their largest ID
// and their AUTOINCREMENT counter. restore() deletes what was added since and
// puts the counters back, so every benchmark finds the database as the one
// before it did, in whatever order they run.
class TablesMark
{
public:
    explicit TablesMark(const QStringList &tables);
    void restore() const;

private:
    struct Mark {
        QString table;
        qint64 lastId = 0;
        QVariant sequence; // null: the table had no counter row yet
    };
    QList<Mark> m_marks;
};
}
