/*
 * Exercises the datastore layer under Qt Test, mostly through the shared DatabaseConnection
 * instance and a fresh TestHome folder per case, with RecordingMessages capturing what the user
 * would be told. The cases expect the database file to begin with SQLite's own 16-byte header
 * while open and with the DatabaseFile marker once closed. They check that foreign files, failed
 * header writes, crashed runs and failed upgrades leave the file unchanged or recoverable. The
 * later cases use a TestDatabase for an open store and check the custom SQL functions, the Fields
 * readers, LIKE escaping and Sql::Transaction rollback. Cases that call openDatabase also call
 * closeDatabase before they end.
 */
#include "DatabaseFile.h"
#include "FaultyFileCalls.h"
#include "Fields.h"
#include "RecordingMessages.h"
#include "Schema.h"
#include "Sql.h"
#include "DatabaseConnection.h"
#include "TestDatabase.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file never
// equals non-empty expected content.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first 16 bytes are where the tests look for either SQLite's header or the marker; a shorter
// or missing file yields fewer bytes and so never matches.
QByteArray head(const QString &path)
{
    return fileBytes(path).left(16);
}

// The bytes of an SQLite file made by the statements (another program's file).
QByteArray sqliteFileBytes(const QStringList &statements)
{
    // The temporary folder and its file are deleted when dir goes out of scope, so the bytes are
    // read before returning.
    QTemporaryDir dir;
    const QString path = dir.filePath("other.db");
    {
        // The handle lives only in this inner block so that no copy of it remains when
        // removeDatabase runs; the name "other" keeps it apart from the application's connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path);
        if (db.open()) {
            // Statement results are not checked. If the open fails, no file is written and the
            // caller receives an empty array.
            for (const QString &s : statements)
                QSqlQuery(db).exec(s);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    return fileBytes(path);
}

DatabaseConnection *conn()
{
    return DatabaseConnection::instance();
}

// Gathers the first column of every row as text. The binds go positionally to Sql::run, one for
// each '?' in the statement.
QStringList column(const QString &sql, const QVariantList &binds = {})
{
    QStringList out;
    Sql::Rows q = Sql::run(sql, binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Writes a small SQLite file with an older layout: movement tables without the
// money, partner and tick columns, partners without the contact columns, users
// with only the first rights, no phrase/item/import tables.
void writeOldLayoutFile(const QString &path)
{
    {
        // This uses its own connection name so that the helper never touches the application's
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(path);
        // A failing QVERIFY here only returns from this helper; the calling test goes on but is
        // already marked failed.
        QVERIFY(db.open());
        // The rows feed oldLayoutUpgraded. The purchase has a total of 20. The two sales have
        // totals of 12 and -3, where the -1 quantity is a return. The user 'amy' has rkright set.
        const QStringList statements = {
            "CREATE TABLE userinfo(userId TEXT PRIMARY KEY COLLATE NOCASE, userPass TEXT, userName TEXT, "
            "rkright INTEGER, ckright INTEGER, kcright INTEGER, yhright INTEGER)",
            "CREATE TABLE yprk(ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品大类 TEXT, 商品名称 TEXT, 商品规格 TEXT, "
            "商品编码 TEXT, 入库单价 REAL, 入库数量 REAL, 合计 REAL, 剩余数量 INTEGER, 入库人 TEXT, 入库日期 TEXT, 备注 TEXT)",
            "CREATE TABLE ypck(ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品大类 TEXT, 商品名称 TEXT, 商品规格 TEXT, "
            "商品编码 TEXT, 出库单价 REAL, 出库数量 REAL, 合计 REAL, 出库人 TEXT, 出库日期 TEXT, 备注 TEXT)",
            "CREATE TABLE KhGHS(PeoId INTEGER PRIMARY KEY AUTOINCREMENT, Peocode TEXT, PeoTel TEXT, PeoEmail TEXT, "
            "PeoQQ TEXT, PeoContPeoname TEXT, PeoCompanyname TEXT, PeoAddr TEXT, PeoMemo TEXT, Peotype TEXT)",
            "CREATE TABLE hkjl(ID INTEGER PRIMARY KEY AUTOINCREMENT, HKDH TEXT, PeoHYcode TEXT, djh TEXT, HKRQ TEXT, "
            "HKJE REAL, HDLX TEXT, JSR TEXT, bz TEXT)",
            "CREATE TABLE cjyhpwd(pwd TEXT)",
            "INSERT INTO userinfo VALUES('amy', 'pw', '艾米', 1, 0, 1, 0)",
            "INSERT INTO yprk(商品名称, 入库单价, 入库数量, 合计, 入库日期) VALUES('笔', 2, 10, 20, '2020-01-02')",
            "INSERT INTO ypck(商品名称, 出库单价, 出库数量, 合计, 出库日期) VALUES('笔', 3, 4, 12, '2020-01-03')",
            "INSERT INTO ypck(商品名称, 出库单价, 出库数量, 合计, 出库日期) VALUES('笔', 3, -1, -3, '2020-01-04')",
        };
        // Every statement must succeed, and on failure the message carries both the SQLite error
        // and the statement itself.
        for (const QString &s : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(s), qPrintable(q.lastError().text() + " " + s));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
}

}

// Qt Test runs each private slot as a case. A slot ending in _data supplies rows for the case of
// the same name, which then runs once per row.
class TestDatastore : public QObject
{
    Q_OBJECT
private slots:
    void newFileInEmptyFolder();
    void secondStartSeedsPhrases();
    void oldNameTakenOver();
    void foreignFileRefusedAndUnchanged_data();
    void foreignFileRefusedAndUnchanged();
    void headerWriteFailureLeavesFile_data();
    void headerWriteFailureLeavesFile();
    void crashedRunLeftUnmaskedFile();
    void oldLayoutUpgraded();
    void failingUpgradeChangesNothing();
    void sqlFunctions_data();
    void sqlFunctions();
    void fieldsReadNullsAndCase();
    void likeEscapesUserWildcards();
    void transactionRollsBack();
};

void TestDatastore::newFileInEmptyFolder()
{
    // TestHome provides the empty folder in which the connection looks for dbOffice.db and its
    // scratch files.
    TestHome home;
    RecordingMessages messages;
    // In an empty folder, opening must create the file and report it as new through createdNew.
    QVERIFY(conn()->openDatabase());
    QVERIFY(conn()->createdNew());
    // While running: SQLite's own header, no scratch copy left.
    QCOMPARE(head(home.file("dbOffice.db")), DatabaseFile::sqliteHeader());
    QVERIFY(!QFile::exists(home.file("temp.db")));

    // The names are checked in upper case, so hasTable must match without regard to case.
    const QStringList tables = {"dxzc", "cydx", "DRBG", "hkjl", "cjyhpwd", "KhGHS",
                                "userinfo", "ypck", "hdmc", "zjsz", "yprk", "product_totals"};
    for (const QString &t : tables)
        QVERIFY2(conn()->hasTable(t.toUpper()), qPrintable(t));
    // Names starting with 'sqlite' are excluded, which leaves out SQLite's own sqlite_sequence.
    // Exactly 12 means no table beyond the list above exists.
    QCOMPARE(Sql::scalar("SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'").toInt(), 12);

    // The 13 seeded activity rows are checked in ID order, so both their content and their
    // insertion order are fixed.
    QCOMPARE(column("SELECT 活动类型 || '/' || 活动名称 FROM hdmc ORDER BY ID"),
             QStringList({"经营收入/经营鼓励资金", "经营支出/员工工资", "经营支出/房租", "经营支出/水电费",
                          "经营支出/税费", "经营支出/杂费", "日常支出/车辆交通", "日常支出/维修保养",
                          "日常支出/日常用品", "日常支出/医疗保健", "日常收入/奖金分红收入",
                          "银行存入/银行存款", "银行支出/银行取款"}));
    // On the first start the phrase table stays empty; secondStartSeedsPhrases expects it filled
    // at the next start.
    QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx").toInt(), 0);
    QCOMPARE(Sql::scalar("SELECT count(*) FROM userinfo").toInt(), 0);
    QCOMPARE(Sql::scalar("SELECT count(*) FROM cjyhpwd").toInt(), 0);
    // Column order of a movement table as created.
    QCOMPARE(column("SELECT name FROM pragma_table_info('yprk')"),
             QStringList({"ID", "商品大类", "商品名称", "商品规格", "商品编码", "入库单价", "入库数量", "合计",
                          "已付金额", "欠款金额", "供货商", "剩余数量", "入库人", "入库日期", "是否还款", "备注"}));
    // Text columns carry their lengths; a new file's contact columns hold 60.
    QCOMPARE(column("SELECT type FROM pragma_table_info('KhGHS') WHERE name IN ('Peocode', 'Peomobil', 'PeoMemo')"),
             QStringList({"varchar(20)", "varchar(60)", "varchar(60)"}));
    // Table and column names are matched without regard to case, so "khghs"/"peocode" finds the
    // varchar(20) column.
    QCOMPARE(Schema::maxLength("KhGHS", "Peomobil"), 60);
    QCOMPARE(Schema::maxLength("khghs", "peocode"), 20);
    QCOMPARE(Schema::maxLength("yprk", "商品编码"), 30);
    QCOMPARE(Schema::maxLength("cydx", "短信内容"), 255);
    // A REAL column has no text length, so its limit reads 0.
    QCOMPARE(Schema::maxLength("yprk", "合计"), 0);
    // What this file declares for every column of every table; with no file
    // open the limits come from the built-in lengths, which must agree.
    QHash<QString, int> declared;
    // Each column gets a key like "yprk.商品编码" mapped to the length this file declares for it.
    for (const QString &table : column("SELECT name FROM sqlite_master WHERE type = 'table'")) {
        if (Schema::createStatement(table).isEmpty())
            continue; // the product totals: no entry field writes them
        for (const QString &c : column(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
            declared.insert(table + QLatin1Char('.') + c, Schema::declaredLength(conn()->adoConn(), table, c));
    }
    // This guards against the loop silently collecting nothing, which would make the later
    // comparison pass emptily.
    QVERIFY(declared.size() > 100);

    conn()->closeDatabase();
    // section('.', 0, 0) takes the text before the first dot and section('.', 1) takes everything
    // after it; "yprk.商品编码" thus splits into "yprk" and "商品编码".
    for (auto it = declared.cbegin(); it != declared.cend(); ++it)
        QVERIFY2(Schema::maxLength(it.key().section('.', 0, 0), it.key().section('.', 1)) == it.value(),
                 qPrintable(it.key()));
    // After closing, the file must be masked and no scratch copy or rollback journal may remain. A
    // clean close also produces no message.
    QCOMPARE(head(home.file("dbOffice.db")), DatabaseFile::marker());
    QVERIFY(!QFile::exists(home.file("temp.db")));
    QVERIFY(!QFile::exists(home.file("dbOffice.db-journal")));
    QVERIFY(messages.entries().isEmpty());

    // With the header written back, the file is a sound SQLite database.
    QByteArray bytes = fileBytes(home.file("dbOffice.db"));
    // The check relies on masking changing only the first 16 bytes, so putting SQLite's header
    // back into a copy is enough to reopen it.
    bytes.replace(0, 16, DatabaseFile::sqliteHeader());
    const QString copy = home.file("check.db");
    QFile out(copy);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    {
        // A separate named connection checks the copy so that the application's connection and
        // file stay untouched.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        QCOMPARE(Sql::scalar(db, "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        db.close();
    }
    QSqlDatabase::removeDatabase("check");
}

void TestDatastore::secondStartSeedsPhrases()
{
    TestHome home;
    RecordingMessages messages;
    QVERIFY(conn()->openDatabase());
    conn()->closeDatabase();
    // The second open finds the existing file, so createdNew is false, and that start fills the
    // phrase table that the first start left empty.
    QVERIFY(conn()->openDatabase());
    QVERIFY(!conn()->createdNew());
    QCOMPARE(column("SELECT 短信内容 FROM cydx ORDER BY ID"),
             QStringList({"恭祝新老用户新春愉快，财源广进，万事如意!",
                          "欢度春节，全场商品享受8折优惠，部分商品买一送一，来店消费均有赠品相送！"}));
    // Emptied seed tables are refilled at the next start.
    Sql::exec("DELETE FROM hdmc");
    Sql::exec("DELETE FROM cydx");
    conn()->closeDatabase();
    QVERIFY(conn()->openDatabase());
    QCOMPARE(Sql::scalar("SELECT count(*) FROM hdmc").toInt(), 13);
    QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx").toInt(), 2);
    conn()->closeDatabase();
}

void TestDatastore::oldNameTakenOver()
{
    TestHome home;
    RecordingMessages messages;
    QVERIFY(conn()->openDatabase());
    // The id is stored in lower case and looked up below as 'BOB', which relies on userId
    // comparing without regard to case.
    Sql::exec("INSERT INTO userinfo(userId, userName) VALUES('bob', '鲍勃')");
    conn()->closeDatabase();
    // Renaming the closed, masked file to dbOffice.mdb sets up the case where only the older file
    // name exists.
    QVERIFY(QFile::rename(home.file("dbOffice.db"), home.file("dbOffice.mdb")));
    const QByteArray before = fileBytes(home.file("dbOffice.mdb"));

    QVERIFY(conn()->openDatabase());
    QVERIFY(!conn()->createdNew());
    QCOMPARE(Sql::scalar("SELECT userName FROM userinfo WHERE userId = 'BOB'").toString(), QStringLiteral("鲍勃"));
    conn()->closeDatabase();
    // The .mdb file must be gone, and dbOffice.db must carry the marker and have the same size as
    // before, so the file is taken over rather than rebuilt.
    QVERIFY(!QFile::exists(home.file("dbOffice.mdb")));
    QCOMPARE(head(home.file("dbOffice.db")), DatabaseFile::marker());
    QCOMPARE(fileBytes(home.file("dbOffice.db")).size(), before.size());
}

void TestDatastore::foreignFileRefusedAndUnchanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says");
    const QString notOurs = QStringLiteral("不是本程序的数据库");
    const QString otherSqlite = QStringLiteral("另一个程序的 SQLite 数据库");
    // 4096 filler bytes topped with a Jet-style 16-byte start. The explicit length 16 is needed
    // because the literal begins with a zero byte, which would otherwise end the string at once.
    QByteArray jet(4096, '\x11');
    jet.replace(0, 16, QByteArray("\x00\x01\x00\x00Standard Jet", 16));
    QTest::newRow("Jet file as dbOffice.db") << "dbOffice.db" << jet << notOurs;
    QTest::newRow("Jet file as dbOffice.mdb") << "dbOffice.mdb" << jet << notOurs;
    // Five bytes, too short to hold any 16-byte header.
    QTest::newRow("short text file") << "dbOffice.db" << QByteArray("hello") << notOurs;

    const QByteArray notes = sqliteFileBytes({"CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT)",
                                              "INSERT INTO notes(body) VALUES('another program''s data')"});
    QTest::newRow("another program's SQLite file as dbOffice.db") << "dbOffice.db" << notes << otherSqlite;
    QTest::newRow("another program's SQLite file as dbOffice.mdb") << "dbOffice.mdb" << notes << otherSqlite;
    // A valid SQLite file that holds no tables at all.
    QTest::newRow("SQLite file without tables") << "dbOffice.db" << sqliteFileBytes({"PRAGMA user_version = 3"})
                                                << otherSqlite;
    // Three of the application's own table names. The rows below expect them not to be enough to
    // claim a file, whether an extra table or a foreign application_id is added.
    const QStringList ourNames = {"CREATE TABLE userinfo(userId TEXT)", "CREATE TABLE yprk(ID INTEGER)",
                                  "CREATE TABLE ypck(ID INTEGER)"};
    QTest::newRow("our table names and one of its own") << "dbOffice.db"
                                                        << sqliteFileBytes(ourNames + QStringList{"CREATE TABLE orders(id)"})
                                                        << otherSqlite;
    QTest::newRow("our table names under another application id")
        << "dbOffice.db" << sqliteFileBytes(ourNames + QStringList{"PRAGMA application_id = 12345"}) << otherSqlite;
    QTest::newRow("only one of our tables") << "dbOffice.db" << sqliteFileBytes({"CREATE TABLE userinfo(userId TEXT)"})
                                            << otherSqlite;
}

void TestDatastore::foreignFileRefusedAndUnchanged()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    // Non-empty content ensures that the final byte comparison cannot pass on a file that
    // fileBytes failed to read.
    QVERIFY(content.size() > 0);
    TestHome home;
    RecordingMessages messages;
    QFile f(home.file(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    // A refused file gives exactly one message, which names the file and gives the row's reason.
    QVERIFY(!conn()->openDatabase());
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY(messages.last().contains(name));
    QVERIFY2(messages.last().contains(says), qPrintable(messages.last()));
    QVERIFY(!conn()->isOpen());
    // Closing after a refused open must still leave the file byte for byte as written.
    conn()->closeDatabase();
    QCOMPARE(fileBytes(home.file(name)), content);
    // No scratch copy, journal or renamed file may appear beside the foreign file.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList({name}));
}

void TestDatastore::headerWriteFailureLeavesFile_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("atOpening");
    QTest::addColumn<QString>("cause");
    const QList<QPair<const char *, QString>> steps = {
        {"open", QStringLiteral("没有权限")},
        {"write", QStringLiteral("磁盘读写出错")},
        {"short write", QStringLiteral("磁盘读写出错")},
        {"fsync", QStringLiteral("磁盘读写出错")},
    };
    // This produces eight rows, four steps times opening or closing, named like "fsync at
    // closing". A failing open reports the permission cause and the other steps report the disk
    // error.
    for (const bool opening : {true, false})
        for (const auto &[step, cause] : steps)
            QTest::addRow("%s at %s", step, opening ? "opening" : "closing") << QString::fromLatin1(step) << opening << cause;
}

// The header is written in place; a failure at any step leaves the file as it
// was (masked at opening, unmasked but whole at closing), says why, and the
// next start opens it.
void TestDatastore::headerWriteFailureLeavesFile()
{
    QFETCH(QString, step);
    QFETCH(bool, atOpening);
    QFETCH(QString, cause);
    TestHome home;
    RecordingMessages messages;
    const QString path = home.file("dbOffice.db");
    QVERIFY(conn()->openDatabase());
    // The row '留下' is the data that must survive every fault and be found again at the end.
    Sql::exec("INSERT INTO cydx(短信内容) VALUES('留下')");
    if (atOpening) {
        // Closing first masks the file, so the fault strikes while the next open writes SQLite's
        // header back.
        conn()->closeDatabase();
        const QByteArray masked = fileBytes(path);
        QCOMPARE(masked.left(16), DatabaseFile::marker());
        {
            // The fault stays active only while the object exists. struck() confirms that it
            // actually fired, so the case cannot pass without exercising the failure.
            FaultyFileCalls fault(step);
            QVERIFY(!conn()->openDatabase());
            QVERIFY(FaultyFileCalls::struck());
        }
        QVERIFY(!conn()->isOpen());
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY(messages.last().startsWith(QStringLiteral("数据库打开出错!")));
        QVERIFY2(messages.last().contains(cause), qPrintable(messages.last()));
        // A failed open leaves the masked file exactly as it was.
        QCOMPARE(fileBytes(path), masked);
    } else {
        // While the database is open the file carries SQLite's header; closing under a fault must
        // leave it unmasked but otherwise whole.
        const QByteArray running = fileBytes(path);
        QCOMPARE(running.left(16), DatabaseFile::sqliteHeader());
        {
            FaultyFileCalls fault(step);
            conn()->closeDatabase();
            QVERIFY(FaultyFileCalls::struck());
        }
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY(messages.last().startsWith(QStringLiteral("关闭数据库时出错")));
        QVERIFY2(messages.last().contains(cause), qPrintable(messages.last()));
        QCOMPARE(fileBytes(path), running);
    }
    messages.clear();
    // The start after either fault must open normally, find the row, mask again on close and
    // report nothing. Only dbOffice.db may be left in the folder.
    QVERIFY(conn()->openDatabase());
    QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx WHERE 短信内容 = '留下'").toInt(), 1);
    conn()->closeDatabase();
    QCOMPARE(head(path), DatabaseFile::marker());
    QVERIFY(messages.entries().isEmpty());
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList({"dbOffice.db"}));
}

void TestDatastore::crashedRunLeftUnmaskedFile()
{
    TestHome home;
    RecordingMessages messages;
    QVERIFY(conn()->openDatabase());
    // The row marks data written during the run that never closes properly.
    Sql::exec("INSERT INTO cjyhpwd(fkc) VALUES(1)");
    // Simulate a run that never closed: take the connection away without masking.
    {
        // Closing and removing the named connection directly skips closeDatabase, so the header is
        // never masked, as after a crash.
        QSqlDatabase db = conn()->adoConn();
        db.close();
    }
    QSqlDatabase::removeDatabase(DatabaseConnection::connectionName());
    QCOMPARE(head(home.file("dbOffice.db")), DatabaseFile::sqliteHeader());

    // The next start accepts the unmasked file, keeps the row and masks the file again on close.
    QVERIFY(conn()->openDatabase());
    QCOMPARE(Sql::scalar("SELECT fkc FROM cjyhpwd").toInt(), 1);
    conn()->closeDatabase();
    QCOMPARE(head(home.file("dbOffice.db")), DatabaseFile::marker());
}

void TestDatastore::oldLayoutUpgraded()
{
    TestHome home;
    RecordingMessages messages;
    writeOldLayoutFile(home.file("dbOffice.db"));
    // Masking the old file makes it look like one the application closed, so opening upgrades it
    // instead of refusing it.
    QVERIFY(DatabaseFile::maskDatabaseHeader(home.file("dbOffice.db")));

    QVERIFY2(conn()->openDatabase(), qPrintable(messages.texts().join('\n')));
    // The upgrade adds the missing tables and columns and seeds the phrase and activity tables.
    for (const char *t : {"dxzc", "cydx", "DRBG", "hdmc", "zjsz"})
        QVERIFY(conn()->hasTable(t));
    for (const char *c : {"rq", "spmc", "spgg", "spbm"})
        QVERIFY(Schema::hasColumn(conn()->adoConn(), "hkjl", c));
    for (const char *c : {"PeoDXTX", "Peomobil", "Peofax", "Peowww", "Peopostcode", "Peosex", "Peojob", "Peoywy"})
        QVERIFY(Schema::hasColumn(conn()->adoConn(), "KhGHS", c));
    QVERIFY(Schema::hasColumn(conn()->adoConn(), "cjyhpwd", "fkc"));
    QVERIFY(Schema::hasColumn(conn()->adoConn(), "userinfo", "Zxsjright"));
    QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx").toInt(), 2);
    QCOMPARE(Sql::scalar("SELECT count(*) FROM hdmc").toInt(), 13);
    // The contact columns added here hold 20 characters, and the entry
    // fields' limits follow this file; columns it already had, declared
    // without a length, keep a new file's limit.
    for (const char *c : {"Peomobil", "Peofax", "Peowww", "Peopostcode", "Peosex", "Peojob", "Peoywy"}) {
        QCOMPARE(Schema::declaredLength(conn()->adoConn(), "KhGHS", c), 20);
        QCOMPARE(Schema::maxLength("KhGHS", c), 20);
    }
    // PeoAddr was declared as plain TEXT, so the declared length is 0 and the limit falls back to
    // a new file's 60.
    QCOMPARE(Schema::declaredLength(conn()->adoConn(), "KhGHS", "PeoAddr"), 0);
    QCOMPARE(Schema::maxLength("KhGHS", "PeoAddr"), 60);
    QCOMPARE(Schema::maxLength("hkjl", "spmc"), 30);
    QCOMPARE(Schema::maxLength("ypck", "客户"), 20);

    // Purchases: nothing owed, everything paid.
    Sql::Rows p = Sql::run("SELECT * FROM yprk");
    QVERIFY(p.next());
    QCOMPARE(Fields::number(p, "欠款金额"), 0.0);
    QCOMPARE(Fields::number(p, "已付金额"), 20.0);
    QCOMPARE(Fields::integer(p, "是否还款"), 0);
    QCOMPARE(Fields::text(p, "供货商"), QString());
    QVERIFY(!Fields::isNull(p, "供货商"));

    // Sales: paid = total, and total = paid + owed with a null owed counting 0.
    Sql::Rows s = Sql::run("SELECT * FROM ypck ORDER BY ID");
    QVERIFY(s.next());
    QCOMPARE(Fields::number(s, "已付金额"), 12.0);
    QCOMPARE(Fields::number(s, "合计"), 12.0);
    QVERIFY(Fields::isNull(s, "欠款金额"));
    QVERIFY(s.next());
    QCOMPARE(Fields::number(s, "已付金额"), -3.0);
    QCOMPARE(Fields::number(s, "合计"), -3.0);

    // The old user keeps the rights stored, the added ones read false.
    Sql::Rows u = Sql::run("SELECT * FROM userinfo WHERE userId = 'AMY'");
    QVERIFY(u.next());
    QVERIFY(Fields::boolean(u, "rkright"));
    QVERIFY(!Fields::boolean(u, "statright"));
    conn()->closeDatabase();
}

void TestDatastore::failingUpgradeChangesNothing()
{
    TestHome home;
    RecordingMessages messages;
    writeOldLayoutFile(home.file("dbOffice.db"));
    {
        // A separate connection drops the sales table from the old file before it is masked.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "drop");
        db.setDatabaseName(home.file("dbOffice.db"));
        QVERIFY(db.open());
        QSqlQuery(db).exec("DROP TABLE ypck"); // a file without its sales table cannot be repaired
        db.close();
    }
    QSqlDatabase::removeDatabase("drop");
    // Masked, so it is ours whatever its tables: the upgrade runs and fails.
    QVERIFY(DatabaseFile::maskDatabaseHeader(home.file("dbOffice.db")));
    // This snapshot is the exact state that the failed upgrade must leave behind.
    const QByteArray before = fileBytes(home.file("dbOffice.db"));

    // The open fails with a single message that names the missing ypck table.
    QVERIFY(!conn()->openDatabase());
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY(messages.last().contains("ypck"));
    // The file is exactly as it was before the upgrade began, marker included.
    QByteArray after = fileBytes(home.file("dbOffice.db"));
    QCOMPARE(after, before);
    conn()->closeDatabase();
    QCOMPARE(fileBytes(home.file("dbOffice.db")), before);
    // A copy with SQLite's header restored shows that none of the upgrade's earlier steps, such as
    // adding cydx or hkjl.rq, persisted.
    after.replace(0, 16, DatabaseFile::sqliteHeader());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "after");
        const QString copy = home.file("after.db");
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(after);
        out.close();
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        QVERIFY(!Schema::hasTable(db, "cydx"));
        QVERIFY(!Schema::hasColumn(db, "hkjl", "rq"));
        db.close();
    }
    QSqlDatabase::removeDatabase("after");
}

void TestDatastore::sqlFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");
    // 0.125 is exactly representable, so this is a true tie and it rounds to the even 0.12;
    // round(2.5) likewise gives 2.
    QTest::newRow("round tie to even") << "round(0.125, 2)" << QVariant(0.12);
    // The double nearest 2.675 lies just below it, yet 2.68 is expected, so rounding must treat
    // the value as its decimal 2.675.
    QTest::newRow("round decimal tie") << "round(2.675, 2)" << QVariant(2.68);
    QTest::newRow("round one argument") << "round(2.5)" << QVariant(2.0);
    QTest::newRow("round null") << "round(NULL, 2) IS NULL" << QVariant(1);
    QTest::newRow("year is an integer") << "year('2024-03-05') = 2024" << QVariant(1);
    // year yields an integer, and in SQLite an integer never equals text, so comparing it with
    // '2024' gives 0.
    QTest::newRow("year is not text") << "year('2024-03-05') = '2024'" << QVariant(0);
    QTest::newRow("month") << "month('2024-03-05 10:11:12')" << QVariant(3);
    QTest::newRow("day") << "day('2024-03-05')" << QVariant(5);
    // Str prefixes a space to zero and positive numbers and a minus sign to negative ones, so 25.4
    // becomes " 25.4".
    QTest::newRow("Str positive") << "Str(25.4) || '%'" << QVariant(" 25.4%");
    QTest::newRow("Str negative") << "Str(-12.5)" << QVariant("-12.5");
    QTest::newRow("Str zero") << "Str(0)" << QVariant(" 0");
    // The percent pattern multiplies by 100 and keeps two decimals, so 0.5 becomes "50.00%".
    QTest::newRow("percent format") << "format(0.5, '###0.00%')" << QVariant("50.00%");
    QTest::newRow("percent of one") << "format(1, '###0.00%')" << QVariant("100.00%");
    QTest::newRow("iif") << "iif(NULL, 1, 2)" << QVariant(2);
    // The values 0.1, 0.2 and -0.3 cancel in decimal, but the built-in sum leaves a tiny binary
    // residue. The NULL is skipped.
    const QString values = " FROM (SELECT 0.1 AS v UNION ALL SELECT 0.2 UNION ALL SELECT -0.3 UNION ALL SELECT NULL)";
    QTest::newRow("sum leaves float residue") << "sum(v) <> 0" + values << QVariant(1);
    QTest::newRow("amount_sum is exact") << "amount_sum(v) = 0" + values << QVariant(1);
    // 30.46155 plus -30.46 must come back as the exact text "0.00155", free of float noise.
    QTest::newRow("amount_sum_text") << "amount_sum_text(v) FROM (SELECT 30.46155 AS v UNION ALL SELECT -30.46)"
                                     << QVariant("0.00155");
    QTest::newRow("amount_sum of text and integers") << "amount_sum(v) FROM (SELECT '2.5' AS v UNION ALL SELECT 1)"
                                                     << QVariant(3.5);
    // Aggregating only NULL gives NULL, not 0, for both functions.
    QTest::newRow("amount_sum of nothing") << "amount_sum(NULL) IS NULL AND amount_sum_text(NULL) IS NULL"
                                           << QVariant(1);
}

void TestDatastore::sqlFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    TestDatabase db;
    QVERIFY(db.isOpen());
    // Each row's expression is the select list, and some rows append a FROM clause.
    const QVariant got = Sql::scalar("SELECT " + expression);
    // Doubles go through QCOMPARE's fuzzy double comparison. Everything else is compared as text,
    // so an integer 1 matches QVariant(1).
    if (expected.userType() == QMetaType::Double)
        QCOMPARE(got.toDouble(), expected.toDouble());
    else
        QCOMPARE(got.toString(), expected.toString());
}

void TestDatastore::fieldsReadNullsAndCase()
{
    TestDatabase db;
    // A single row whose columns cover NULL, a real, an integer and an ISO date.
    Sql::Rows q = Sql::run("SELECT NULL AS 备注, 3.5 AS Amount, 1 AS Flag, '2024-01-02' AS 日期");
    QVERIFY(q.next());
    // A NULL field reads as empty text, 0 and false rather than failing.
    QCOMPARE(Fields::text(q, "备注"), QString());
    QCOMPARE(Fields::number(q, "备注"), 0.0);
    QVERIFY(!Fields::boolean(q, "备注"));
    // Column lookups ignore case: AMOUNT, amount and flag all find their columns.
    QCOMPARE(Fields::number(q, "AMOUNT"), 3.5);
    QCOMPARE(Fields::text(q, "amount"), QStringLiteral("3.5"));
    QVERIFY(Fields::boolean(q, "flag"));
    QCOMPARE(Fields::date(q, "日期"), QDate(2024, 1, 2));
    // Indexes are zero-based, so Flag, the third column, is 2, and an unknown name gives -1.
    QCOMPARE(Fields::index(q.record(), "nosuch"), -1);
    QCOMPARE(Fields::index(q.record(), "FLAG"), 2);
}

void TestDatastore::likeEscapesUserWildcards()
{
    TestDatabase db;
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('50%off', '1'), ('500 off', '1'), ('a_b', '1'), ('axb', '1')");
    // containsPattern must escape the user's % with a backslash, matching ESCAPE '\' in the SQL,
    // so that '50%' finds only '50%off' and not '500 off'.
    QCOMPARE(column("SELECT Peocode FROM KhGHS WHERE Peocode LIKE ? ESCAPE '\\' ORDER BY Peocode",
                    {Sql::containsPattern("50%")}), QStringList({"50%off"}));
    // The escaped underscore matches only a literal '_', so 'axb' is left out.
    QCOMPARE(column("SELECT Peocode FROM KhGHS WHERE Peocode LIKE ? ESCAPE '\\' ORDER BY Peocode",
                    {Sql::containsPattern("a_")}), QStringList({"a_b"}));
    // Short names compare without regard to case.
    QCOMPARE(Sql::scalar("SELECT count(*) FROM KhGHS WHERE Peocode = 'AXB'").toInt(), 1);
}

void TestDatastore::transactionRollsBack()
{
    TestDatabase db;
    try {
        // The second statement throws Sql::Error before commit, so t leaves scope uncommitted and
        // the first insert must be undone.
        Sql::Transaction t;
        Sql::exec("INSERT INTO cydx(短信内容) VALUES('x')");
        Sql::exec("INSERT INTO nosuchtable VALUES(1)");
        t.commit();
        // QFAIL runs only if no exception came, which would mean the failing insert was accepted.
        QFAIL("statement should have failed");
    } catch (const Sql::Error &e) {
        // The error carries the statement that failed, so the message can name the missing table.
        QVERIFY(e.statement().contains("nosuchtable"));
    }
    QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx WHERE 短信内容 = 'x'").toInt(), 0);
}

// Runs the cases with a non-GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDatastore)
#include "tst_datastore.moc"
