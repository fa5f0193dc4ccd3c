// Reads split over threads on connections of their own: each part sees what
// the shared connection committed, an open transaction keeps the parts on the
// shared connection (so they see its uncommitted rows too), a failing part is
// reported after all parts ended, and the program's lock on the file holds
// while the extra connections are open and used.
#include "DatabaseConnection.h"
#include "GridSqlSource.h"
#include "ReadConnections.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QSqlDriver>
#include <QtTest>
#include <atomic>
#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

sqlite3 *sharedHandle()
{
    const QVariant v = Sql::connection().driver()->handle();
    return *static_cast<sqlite3 *const *>(v.constData());
}

qint64 countRows(sqlite3 *handle, qint64 from, qint64 to)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, "select count(*) from ypck where rowid between ? and ?", -1, &statement, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    sqlite3_bind_int64(statement, 1, from);
    sqlite3_bind_int64(statement, 2, to);
    const qint64 n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return n;
}

void addSales(int count)
{
    for (int i = 0; i < count; ++i)
        Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 出库日期, 客户, 出库人)"
                  " VALUES('类', '名', '', 'C', 1, 2, '2026-08-01', '客', '员')");
}

// The rows the parts count, and the handles they ran on.
std::pair<qint64, std::vector<sqlite3 *>> countInParts(int parts)
{
    std::vector<qint64> counts(static_cast<size_t>(parts));
    std::vector<sqlite3 *> handles(static_cast<size_t>(parts));
    ReadConnections::runParts(parts, [&](int part, sqlite3 *handle) {
        counts[size_t(part)] = countRows(handle, part * 100 + 1, part * 100 + 100);
        handles[size_t(part)] = handle;
    });
    qint64 total = 0;
    for (qint64 c : counts)
        total += c;
    return {total, handles};
}

// Whether another process can start writing the file (it should not).
bool anotherProcessCanWrite(const QString &path)
{
    const pid_t child = fork();
    if (child == 0) {
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        _exit(rc == SQLITE_OK ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}

class TestReadConnections : public QObject
{
    Q_OBJECT
private slots:
    void partsReadWhatIsCommitted();
    void openTransactionKeepsThePartsOnTheSharedConnection();
    void aFailingPartIsReportedAfterAllEnded();
    void listReadInPartsEqualsListReadWhole();
};

void TestReadConnections::partsReadWhatIsCommitted()
{
    RecordingMessages messages;
    TestDatabase db;
    QVERIFY(db.isOpen());
    addSales(250);
    const int parts = 3;
    auto [total, handles] = countInParts(parts);
    QCOMPARE(total, 250);
    for (sqlite3 *h : handles)
        QVERIFY(h != sharedHandle());
    QCOMPARE(std::set<sqlite3 *>(handles.begin(), handles.end()).size(), size_t(parts));

    // Written after the first use: the next use sees it, on the same connections.
    addSales(40);
    Sql::exec("DELETE FROM ypck WHERE rowid <= 5");
    auto [again, sameHandles] = countInParts(parts);
    QCOMPARE(again, 250 + 40 - 5);
    QVERIFY(sameHandles == handles);

    // The file stays the program's own while they are open.
    QVERIFY(!anotherProcessCanWrite(DatabaseConnection::instance()->databasePath()));
    QVERIFY(messages.entries().isEmpty());
}

void TestReadConnections::openTransactionKeepsThePartsOnTheSharedConnection()
{
    TestDatabase db;
    QVERIFY(db.isOpen());
    addSales(10);
    Sql::Transaction transaction;
    addSales(5); // not committed: only the shared connection sees them
    auto [total, handles] = countInParts(2);
    QCOMPARE(total, 15);
    for (sqlite3 *h : handles)
        QCOMPARE(h, sharedHandle());
}

void TestReadConnections::aFailingPartIsReportedAfterAllEnded()
{
    TestDatabase db;
    QVERIFY(db.isOpen());
    std::atomic<int> ended = 0;
    bool thrown = false;
    try {
        ReadConnections::runParts(4, [&](int part, sqlite3 *) {
            if (part == 1)
                throw std::runtime_error("part 1");
            QThread::msleep(20);
            ++ended;
        });
    } catch (const std::runtime_error &e) {
        thrown = QByteArray(e.what()) == "part 1";
    }
    QVERIFY(thrown);
    QCOMPARE(ended.load(), 3);
}

void TestReadConnections::listReadInPartsEqualsListReadWhole()
{
    TestDatabase db;
    QVERIFY(db.isOpen());
    addSales(300);
    Sql::exec("UPDATE ypck SET 出库数量 = rowid % 7 - 2, 合计 = (rowid % 13) * 1.25, 已付金额 = NULL WHERE rowid % 5 = 0");
    Sql::exec("DELETE FROM ypck WHERE rowid BETWEEN 40 AND 120 OR rowid % 11 = 0");
    // Only the shared connection sees a temporary table: such a list is read whole.
    Sql::exec("CREATE TEMP TABLE picked AS SELECT id FROM ypck WHERE id % 3 = 0");
    const QString columns = "select id, 出库数量, 合计, 已付金额, 客户 from ypck where 出库数量 >= ? ";
    const QList<std::pair<QString, bool>> statements{
        {columns + "order by id desc", true},
        {columns + "order by 合计, id", false},
        {"select ypck.id, 出库数量, 合计, 已付金额, 客户 from ypck join temp.picked p on p.id = ypck.id"
         " where 出库数量 >= ? order by ypck.id desc",
         false}};
    for (const auto &[sql, newestFirst] : statements) {
        const auto parts = GridSqlSource::newestFirst(sql, {0}, "id", "ypck");
        GridSqlSource whole(sql, {0}, "id");
        QCOMPARE(parts->rowCount(), whole.rowCount());
        QVERIFY(parts->rowCount() > 30);
        for (int row = 0; row < whole.rowCount(); ++row)
            QCOMPARE(parts->rowId(row), whole.rowId(row));
        QCOMPARE(parts->exactSums({1, 2, 3}), whole.exactSums({1, 2, 3}));
        // Newest first, a new row goes on top without reading the list again.
        QCOMPARE(parts->insertNewest(1000000), false);
        if (newestFirst) {
            addSales(1);
            QVERIFY(parts->insertNewest(Sql::scalar("select max(id) from ypck").toLongLong()));
            QCOMPARE(parts->rowCount(), whole.rowCount() + 1);
        }
    }
}

QTEST_MAIN(TestReadConnections)
#include "tst_read_connections.moc"
