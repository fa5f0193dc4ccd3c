#include "ReadConnections.h"

#include "DatabaseConnection.h"
#include "Sql.h"
#include "SqlFunctions.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>
#include <exception>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace ReadConnections {

namespace {

struct Pool
{
    QString path;
    std::vector<sqlite3 *> handles;
};

Pool &pool()
{
    static Pool p;
    return p;
}

sqlite3 *sharedHandle()
{
    const QSqlDatabase db = Sql::connection();
    const QVariant v = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

sqlite3 *openReader(const QString &path)
{
    sqlite3 *handle = nullptr;
    // "unix-none": no file locks, which the shared connection's exclusive
    // lock would refuse; the process already holds the file for itself.
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
                                       "unix-none");
    if (opened != SQLITE_OK || !SqlFunctions::registerAll(handle)
        || sqlite3_exec(handle, "PRAGMA query_only = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        return nullptr;
    }
    return handle;
}

// Up to `count` readers of the open file, opened on first need.
std::vector<sqlite3 *> readers(int count)
{
    Pool &p = pool();
    DatabaseConnection *connection = DatabaseConnection::instance();
    if (!connection->isOpen() || connection->damaged())
        return {};
    const QString path = connection->databasePath();
    if (p.path != path)
        closeAll();
    p.path = path;
    while (int(p.handles.size()) < count) {
        sqlite3 *handle = openReader(path);
        if (!handle)
            break;
        p.handles.push_back(handle);
    }
    std::vector<sqlite3 *> result(p.handles.begin(), p.handles.begin() + std::min<size_t>(count, p.handles.size()));
    // Their cached pages may be older than the shared connection's last
    // write (which holds its lock throughout, so the file's change counter
    // need not move): start every read from the file.
    for (sqlite3 *handle : result)
        sqlite3_db_release_memory(handle);
    return result;
}

}

int partCount()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

std::vector<std::pair<qint64, qint64>> rowRanges(const QString &table, int parts)
{
    // Apart, so that each is one step down the table's tree (together they
    // would read every row).
    Sql::Rows bounds = Sql::run(QStringLiteral("select (select min(rowid) from %1), (select max(rowid) from %1)").arg(table));
    if (!bounds.next() || bounds.value(0).isNull() || bounds.value(1).isNull())
        return {};
    const qint64 low = bounds.value(0).toLongLong();
    const qint64 high = bounds.value(1).toLongLong();
    __extension__ using Wide = __int128;
    const Wide span = Wide(high) - Wide(low) + 1;
    std::vector<std::pair<qint64, qint64>> ranges;
    for (int part = 0; part < parts; ++part) {
        const qint64 from = qint64(Wide(low) + span * part / parts);
        const qint64 to = qint64(Wide(low) + span * (part + 1) / parts - 1);
        if (from <= to)
            ranges.emplace_back(from, to);
    }
    return ranges;
}

void runParts(int parts, const std::function<void(int part, sqlite3 *handle)> &work)
{
    if (parts <= 0)
        return;
    sqlite3 *shared = sharedHandle();
    // Uncommitted changes of the shared connection are not in the file yet.
    const bool idle = shared && sqlite3_get_autocommit(shared) != 0;
    std::vector<sqlite3 *> handles = idle ? readers(parts) : std::vector<sqlite3 *>();
    if (int(handles.size()) < parts) {
        if (!shared)
            throw Sql::Error(QStringLiteral("no open SQLite connection"), QString());
        for (int part = 0; part < parts; ++part)
            work(part, shared);
        return;
    }
    std::vector<std::exception_ptr> failures(static_cast<size_t>(parts));
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts));
    for (int part = 0; part < parts; ++part)
        threads.emplace_back([&, part] {
            try {
                work(part, handles[size_t(part)]);
            } catch (...) {
                failures[size_t(part)] = std::current_exception();
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

void closeAll()
{
    Pool &p = pool();
    for (sqlite3 *handle : p.handles)
        sqlite3_close_v2(handle);
    p.handles.clear();
    p.path.clear();
}

}
