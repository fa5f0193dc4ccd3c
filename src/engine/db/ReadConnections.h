#pragma once
#include <QString>
#include <functional>
#include <utility>
#include <vector>

struct sqlite3;

// Extra read-only connections to the open database file, so that one long
// read (a million sales) can be split over a few threads. The shared
// connection holds the file's lock for the whole run; these connections take
// no lock of their own (they live in the same process, which holds it) and
// are used only while the shared connection has no transaction open, so they
// see exactly what it has committed. They stay open until the database
// closes: closing a second descriptor of the file would drop the process's
// lock on it.
namespace ReadConnections {

// Runs work(part, handle) for parts 0 .. parts-1 side by side, each in a
// thread of its own on a connection of its own, and waits for all. With
// fewer connections to be had (no file, an open transaction, the database
// being closed), every part runs one after another on the shared
// connection's handle instead: the results are the same. An exception
// thrown by a part is rethrown here after all parts have ended.
void runParts(int parts, const std::function<void(int part, sqlite3 *handle)> &work);

// How many parts runParts splits a long read into on this machine.
int partCount();

// The row numbers of `table` split into up to `parts` runs of about equal
// span, lowest first, each as its first and last number; none for an empty
// table. Read on the shared connection.
std::vector<std::pair<qint64, qint64>> rowRanges(const QString &table, int parts);

// Closes the connections; DatabaseConnection calls it before the shared
// connection closes.
void closeAll();

}
