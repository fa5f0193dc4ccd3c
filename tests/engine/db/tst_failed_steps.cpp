#include "DatabaseConnection.h"
#include "SqliteStatement.h"
#include "MemoryTable.h"
#include "MovementRecords.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "TestHome.h"

#include <QSqlDriver>
#include <QtTest>
#include <functional>
#include <sqlite3.h>

// A step that fails in the middle of the rows is an error, never the end of
// the rows: a list, a sum or a check that went on with the rows read so far
// would show a short list, a wrong total or a wrong answer without a word.
namespace {

int g_failAt = 0;
int g_calls = 0;

// passes(x): true, until its n-th call, which fails the statement.
void passes(sqlite3_context *context, int, sqlite3_value **)
{
    if (++g_calls == g_failAt) {
        sqlite3_result_error(context, "the row cannot be read", -1);
        return;
    }
    sqlite3_result_int(context, 1);
}

sqlite3 *handle()
{
    const QVariant h = Sql::connection().driver()->handle();
    return *static_cast<sqlite3 *const *>(h.data());
}

}

class TestFailedSteps : public QObject
{
    Q_OBJECT
private slots:
    void failedStepThrows_data();
    void failedStepThrows();
};

void TestFailedSteps::failedStepThrows_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<int>("failAt");
    QTest::newRow("a list of names, fails at the 3rd row") << "list" << 3;
    QTest::newRow("a list read at once, fails at the 5th row") << "memory table" << 5;
    QTest::newRow("a sum, fails at the 7th row") << "sum" << 7;
    QTest::newRow("a check of a code, fails at the 2nd row") << "code check" << 2;
    QTest::newRow("the fast statement, fails at the 4th row") << "fast statement" << 4;
    QTest::newRow("a list, fails at its first row") << "list" << 1;
}

void TestFailedSteps::failedStepThrows()
{
    QFETCH(QString, reader);
    QFETCH(int, failAt);
    TestHome home;
    RecordingMessages messages;
    QVERIFY(DatabaseConnection::instance()->openDatabase());
    for (int i = 0; i < 10; ++i)
        Sql::exec("INSERT INTO yprk(商品名称, 商品编码, 入库数量, 合计, 入库日期) VALUES(?, 'C1', 1, 2, '2026-01-02')",
                  {QStringLiteral("商品%1").arg(i)});
    QCOMPARE(sqlite3_create_function_v2(handle(), "passes", 1, SQLITE_UTF8, nullptr, passes, nullptr, nullptr, nullptr),
             SQLITE_OK);
    // Every read of the purchases now goes through the function, row by row.
    Sql::exec("CREATE TEMP VIEW yprk AS SELECT * FROM main.yprk WHERE passes(rowid)");
    g_calls = 0;
    g_failAt = failAt;

    const QHash<QString, std::function<void()>> readers{
        {"list", [] { Sql::firstColumn("SELECT 商品名称 FROM yprk"); }},
        {"memory table",
         [] {
             MemoryTable::read(SqlCondition{QStringLiteral("SELECT * FROM yprk"), {}});
         }},
        {"sum", [] { Sql::scalar("SELECT total(合计) FROM yprk"); }},
        {"code check", [] { MovementRecords::codeUse(QStringLiteral("C1")); }},
        {"fast statement",
         [] {
             SqliteStatement statement(Sql::connection(), QStringLiteral("SELECT 商品名称 FROM yprk"));
             while (statement.next()) {
             }
         }},
    };
    int code = -1;
    try {
        readers.value(reader)();
    } catch (const Sql::Error &e) {
        code = e.code();
        QVERIFY2(e.message().contains(QStringLiteral("the row cannot be read")), qPrintable(e.message()));
    }
    QCOMPARE(code & 0xff, SQLITE_ERROR);
    QCOMPARE(g_calls, failAt);
    // Not a damaged file: nothing said, writing goes on.
    QVERIFY(!DatabaseConnection::instance()->damaged());
    QVERIFY(messages.entries().isEmpty());
    g_failAt = 0;
    Sql::exec("DROP VIEW temp.yprk");
    QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk").toInt(), 10);
    DatabaseConnection::instance()->closeDatabase();
}

QTEST_GUILESS_MAIN(TestFailedSteps)
#include "tst_failed_steps.moc"
