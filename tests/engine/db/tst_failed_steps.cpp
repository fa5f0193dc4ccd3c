#include "DatabaseConnection.h"
#include "EnglishWords.h"
#include "OsErrorText.h"
#include "SqliteStatement.h"
#include "MemoryTable.h"
#include "MovementRecords.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "TestHome.h"

#include <QSqlDriver>
#include <QtTest>
#include <cerrno>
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
    void everyCauseInChinese();
    void namesOfTheCauseKept_data();
    void namesOfTheCauseKept();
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
        QVERIFY2(e.engineText().contains(QStringLiteral("the row cannot be read")), qPrintable(e.engineText()));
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

// Whatever SQLite or the system answers, a message says it in Chinese: every
// result code SQLite has (its extended ones too) and every error number.
void TestFailedSteps::everyCauseInChinese()
{
    for (int primary = 1; primary <= SQLITE_NOTADB; ++primary) {
        for (int extended = primary; extended < 64 * 256; extended += 256) {
            const QString message = Sql::Error(QString::fromUtf8(sqlite3_errstr(extended)), {}, extended).message();
            QVERIFY2(!message.isEmpty() && englishWords(message).isEmpty(), qPrintable(message));
        }
    }
    // The causes a user can meet each have words of their own.
    for (const int code : {SQLITE_CORRUPT, SQLITE_FULL, SQLITE_IOERR, SQLITE_READONLY, SQLITE_BUSY, SQLITE_CANTOPEN,
                           SQLITE_NOTADB, SQLITE_IOERR_SHORT_READ, SQLITE_CANTOPEN_ISDIR, SQLITE_READONLY_DBMOVED})
        QVERIFY2(!Sql::Error(QString(), {}, code).message().contains(QStringLiteral("错误代码")),
                 qPrintable(QString::number(code)));
    QCOMPARE(Sql::Error(QString(), {}, SQLITE_CORRUPT_INDEX).message(), QStringLiteral("数据库文件已损坏"));
    QCOMPARE(Sql::Error(QString(), {}, SQLITE_FULL).message(), QStringLiteral("磁盘已满"));
    for (int error = 1; error < 134; ++error) {
        const QString text = OsErrorText::describe(error);
        QVERIFY2(!text.isEmpty() && englishWords(text).isEmpty(), qPrintable(text));
    }
    QCOMPARE(OsErrorText::describe(EXDEV), QStringLiteral("文件不能在不同的磁盘（分区）之间直接改名移动"));
}

void TestFailedSteps::namesOfTheCauseKept_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    QTest::newRow("a missing table") << "SELECT * FROM 没有的表"
                                     << "数据库里缺少表“没有的表”";
    QTest::newRow("a missing column") << "SELECT 没有的列 FROM yprk"
                                      << "数据库里缺少列“没有的列”";
    QTest::newRow("a column missing on a write") << "INSERT INTO cydx(没有的列) VALUES(1)"
                                                 << "数据库里缺少列“没有的列”";
    QTest::newRow("a repeated key") << "INSERT INTO userinfo(userId) SELECT userId FROM userinfo"
                                    << "数据不符合数据库的约束：“userinfo.userId”不能重复";
    QTest::newRow("an empty value where one is needed") << "INSERT INTO yprk(商品名称) VALUES(NULL)"
                                                        << "数据不符合数据库的约束：“yprk.商品名称”不能为空";
}

// Where SQLite names the table or column at fault, the message names it too,
// through either way of running a statement.
void TestFailedSteps::namesOfTheCauseKept()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    TestHome home;
    RecordingMessages messages;
    QVERIFY(DatabaseConnection::instance()->openDatabase());
    Sql::exec("INSERT INTO userinfo(userId, userName) VALUES('AMY', '艾米')");
    QStringList said;
    try {
        Sql::exec(statement);
    } catch (const Sql::Error &e) {
        said << e.message();
    }
    try {
        SqliteStatement(Sql::connection(), statement).next();
    } catch (const Sql::Error &e) {
        said << e.message();
    }
    QCOMPARE(said, QStringList({message, message}));
    QVERIFY(messages.entries().isEmpty());
    DatabaseConnection::instance()->closeDatabase();
}

QTEST_GUILESS_MAIN(TestFailedSteps)
#include "tst_failed_steps.moc"
