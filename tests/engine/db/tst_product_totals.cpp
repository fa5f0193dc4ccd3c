#include "DatabaseConnection.h"
#include "ProductTotalsCheck.h"
#include "ProductTotalsTable.h"
#include "Schema.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QRandomGenerator>
#include <optional>
#include <QSqlQuery>
#include <QtTest>

// The running product totals against a fresh computation after every kind of
// write, and their rebuilding when a file's totals cannot be trusted.
namespace {

QVariant randomQuantity(QRandomGenerator &random)
{
    static const QVariantList values = {
        1, 2, 10, -1, -3, 0, 0.0, 0.1, 0.2, -0.3, 2.5, 1.0 / 3, 123456.789012345, 1e-7, -4.00005, 0.00004,
        QVariant(), QStringLiteral("12.5"), QStringLiteral("abc"), 1e15, -1e15, 3.14159265358979,
        // Beyond 36 digits in a sum: the exact rational way.
        1e-30, 1e300, -2.5e-25, QStringLiteral("1.5e3"), qint64(9007199254740993)};
    return values.at(random.bounded(int(values.size())));
}

QString randomKeyPart(QRandomGenerator &random, const char *base)
{
    // Case variants compare as one key.
    static const QStringList suffixes = {"a", "A", "b", "B", "中", "c"};
    return QString::fromUtf8(base) + suffixes.at(random.bounded(int(suffixes.size())));
}

void insertRow(QRandomGenerator &random, bool purchase)
{
    const QString table = purchase ? "yprk" : "ypck";
    const QString qty = purchase ? "入库数量" : "出库数量";
    const QString date = purchase ? "入库日期" : "出库日期";
    Sql::exec(QStringLiteral("INSERT INTO %1(商品大类, 商品名称, 商品规格, 商品编码, %2, 合计, %3) VALUES(?, ?, ?, ?, ?, ?, ?)")
                  .arg(table, qty, date),
              {randomKeyPart(random, "类"), randomKeyPart(random, "名"), QStringLiteral("规格"),
               randomKeyPart(random, "C"), randomQuantity(random), randomQuantity(random),
               QStringLiteral("2026-0%1-1%2").arg(1 + random.bounded(9)).arg(random.bounded(10))});
}

qint64 randomId(QRandomGenerator &random, const QString &table)
{
    const qint64 top = Sql::scalar(QStringLiteral("SELECT max(ID) FROM %1").arg(table)).toLongLong();
    if (top <= 0)
        return 0;
    return Sql::scalar(QStringLiteral("SELECT ID FROM %1 WHERE ID >= ? ORDER BY ID LIMIT 1").arg(table),
                       {1 + random.bounded(top)}).toLongLong();
}

void changeRow(QRandomGenerator &random, bool purchase)
{
    const QString table = purchase ? "yprk" : "ypck";
    const qint64 id = randomId(random, table);
    if (!id)
        return;
    const QString qty = purchase ? "入库数量" : "出库数量";
    switch (random.bounded(5)) {
    case 0:
        Sql::exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(table, qty), {randomQuantity(random), id});
        break;
    case 1:
        Sql::exec(QStringLiteral("UPDATE %1 SET 合计 = ?, %2 = -%2 WHERE ID = ?").arg(table, qty),
                  {randomQuantity(random), id});
        break;
    case 2: // the product changes
        Sql::exec(QStringLiteral("UPDATE %1 SET 商品编码 = ?, 商品名称 = ? WHERE ID = ?").arg(table),
                  {randomKeyPart(random, "C"), randomKeyPart(random, "名"), id});
        break;
    case 3: // a column the totals do not hold
        Sql::exec(QStringLiteral("UPDATE %1 SET 备注 = 'x', 欠款金额 = 1 WHERE ID = ?").arg(table), {id});
        break;
    default:
        Sql::exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {id});
        break;
    }
}

}

class TestProductTotals : public QObject
{
    Q_OBJECT
private slots:
    void randomWritesKeepExactTotals();
    void rolledBackWritesLeaveTotals();
    void bulkInsertKeepsExactTotals_data();
    void bulkInsertKeepsExactTotals();
    void staleTotalsAreBuiltAgain_data();
    void staleTotalsAreBuiltAgain();
    void olderFileGetsTotalsAtStart();
};

// Thousands of inserts, edits and deletes (returns, zero and missing
// quantities, many decimals, text in a number column, case variants of the
// key, a product's last row going): the totals equal a fresh exact sum.
void TestProductTotals::randomWritesKeepExactTotals()
{
    TestDatabase db;
    QVERIFY(db.isOpen());
    QRandomGenerator random(18);
    int step = 0;
    while (step < 4000) {
        // Most writes in transactions of a hundred, as a command or an import
        // makes them; the last ones each on their own.
        const int batch = step < 3500 ? 100 : 1;
        std::optional<Sql::Transaction> transaction;
        if (batch > 1)
            transaction.emplace();
        for (int i = 0; i < batch; ++i, ++step) {
            const bool purchase = random.bounded(2) == 0;
            if (random.bounded(5) < 2)
                insertRow(random, purchase);
            else
                changeRow(random, purchase);
        }
        if (transaction)
            transaction->commit();
        if (step % 1000 == 0) {
            const QStringList found = ProductTotalsCheck::differences(db.db());
            QVERIFY2(found.isEmpty(), qPrintable(QString::number(step) + ": " + found.mid(0, 5).join('\n')));
        }
    }
    QVERIFY(Sql::scalar("SELECT count(*) FROM product_totals").toInt() > 10);
    // Deleting everything leaves no row behind.
    Sql::exec("DELETE FROM yprk");
    Sql::exec("DELETE FROM ypck");
    QCOMPARE(Sql::scalar("SELECT count(*) FROM product_totals").toInt(), 0);
}

void TestProductTotals::rolledBackWritesLeaveTotals()
{
    TestDatabase db;
    QVERIFY(db.isOpen());
    Sql::exec("INSERT INTO yprk(商品编码, 入库数量, 合计) VALUES('C1', 0.1, 0.2)");
    {
        Sql::Transaction t;
        Sql::exec("INSERT INTO yprk(商品编码, 入库数量, 合计) VALUES('c1', 0.2, 5)");
        Sql::exec("DELETE FROM yprk WHERE 入库数量 = 0.1");
    } // rolled back
    QCOMPARE(Sql::scalar("SELECT purchase_quantity || ' ' || purchase_amount FROM product_totals").toString(),
             QStringLiteral("0.1 0.2"));
    Sql::exec("INSERT INTO yprk(商品编码, 入库数量, 合计) VALUES('c1', 0.2, 5)");
    QCOMPARE(Sql::scalar("SELECT purchase_quantity || ' ' || purchase_amount FROM product_totals").toString(),
             QStringLiteral("0.3 5.2"));
}

namespace {

QStringList totalsRows()
{
    return Sql::firstColumn("SELECT 商品大类 || '|' || 商品名称 || '|' || 商品规格 || '|' || 商品编码 || '|' || "
                            "purchase_rows || '|' || ifnull(purchase_quantity, '-') || '|' || purchase_quantity_count "
                            "|| '|' || ifnull(purchase_amount, '-') || '|' || purchase_amount_count || '|' || "
                            "bought_rows || '|' || ifnull(bought_quantity, '-') || '|' || ifnull(bought_amount, '-') "
                            "|| '|' || bought_amount_count || '|' || sales_rows || '|' || ifnull(sales_quantity, '-') "
                            "|| '|' || sales_quantity_count || '|' || ifnull(sales_amount, '-') || '|' || "
                            "sales_amount_count FROM product_totals ORDER BY 1");
}

// Each trigger of ours stored exactly as createTriggers() writes it.
bool triggersAreOurs()
{
    const QStringList names = ProductTotalsTable::triggerNames();
    const QStringList statements = ProductTotalsTable::createTriggers();
    for (int i = 0; i < names.size(); ++i)
        if (Sql::scalar("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?", {names.at(i)}).toString()
            != statements.at(i))
            return false;
    return true;
}

}

void TestProductTotals::bulkInsertKeepsExactTotals_data()
{
    QTest::addColumn<bool>("purchase");
    QTest::addColumn<bool>("finish");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<int>("rows"); // more than 1,000: the sums are gathered in parts
    QTest::newRow("purchases stored") << true << true << true << 3000;
    QTest::newRow("sales stored in parts") << false << true << true << 21000;
    QTest::newRow("purchases stopped before the sums") << true << false << false << 3000;
    QTest::newRow("sales failing after the sums") << false << true << false << 3000;
}

// Rows inserted with the insert trigger set aside (mixed products already
// known and new, case variants, missing, negative, text and many-digit
// values; the other table written meanwhile through its trigger) leave the
// totals exactly a fresh sum, and the trigger as it was; rolled back, the
// totals and triggers are as before.
void TestProductTotals::bulkInsertKeepsExactTotals()
{
    QFETCH(bool, purchase);
    QFETCH(bool, finish);
    QFETCH(bool, commit);
    QFETCH(int, rows);
    TestDatabase db;
    QVERIFY(db.isOpen());
    QRandomGenerator random(29);
    for (int i = 0; i < 400; ++i)
        insertRow(random, i % 2 == 0);
    const QStringList before = totalsRows();
    const QString insertTrigger = purchase ? "product_totals_yprk_insert" : "product_totals_ypck_insert";
    {
        Sql::Transaction transaction;
        const qint64 lastBefore =
            Sql::scalar(QStringLiteral("SELECT max(ID) FROM %1").arg(purchase ? "yprk" : "ypck")).toLongLong();
        ProductTotalsTable::BulkInsert bulk(db.db(), purchase ? "YPRK" : "ypck");
        QCOMPARE(Sql::scalar("SELECT count(*) FROM sqlite_master WHERE name = ?", {insertTrigger}).toInt(), 0);
        for (int i = 0; i < rows; ++i)
            insertRow(random, i % 50 == 0 ? !purchase : purchase);
        // Small parts: later parts meet products gathered before, and the
        // sums reach the table in several parts.
        int parts = 0;
        if (finish)
            bulk.finish([&parts] { ++parts; }, 1000, 10);
        const QString table = purchase ? "yprk" : "ypck";
        const int newRows = Sql::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ID > ?").arg(table), {lastBefore}).toInt();
        const int products = Sql::scalar(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT 商品大类, 商品名称, 商品规格, "
                                                        "商品编码 FROM %1 WHERE ID > ?)").arg(table),
                                         {lastBefore})
                                 .toInt();
        QVERIFY(newRows > 1000 && products > 10);
        QCOMPARE(parts, finish ? (newRows + 999) / 1000 + (products + 9) / 10 : 0);
        if (commit)
            transaction.commit();
    }
    QVERIFY(triggersAreOurs());
    QVERIFY(ProductTotalsTable::isCurrent(db.db()));
    if (commit) {
        QVERIFY(totalsRows() != before);
        const QStringList found = ProductTotalsCheck::differences(db.db());
        QVERIFY2(found.isEmpty(), qPrintable(found.mid(0, 5).join('\n')));
    } else {
        QCOMPARE(totalsRows(), before);
    }
    // The trigger counts the next row again.
    insertRow(random, purchase);
    QVERIFY(ProductTotalsCheck::differences(db.db()).isEmpty());
}

void TestProductTotals::staleTotalsAreBuiltAgain_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("intact: nothing to do") << "";
    QTest::newRow("no table (an older version)") << "DROP TABLE product_totals";
    QTest::newRow("a trigger missing, rows written meanwhile")
        << "DROP TRIGGER product_totals_ypck_insert | INSERT INTO ypck(商品编码, 出库数量, 合计) VALUES('C9', 4, 8)";
    QTest::newRow("a trigger of another definition")
        << "DROP TRIGGER product_totals_yprk_delete | CREATE TRIGGER product_totals_yprk_delete AFTER DELETE ON yprk BEGIN "
           "SELECT 1; END";
    QTest::newRow("totals changed by another program") << "UPDATE product_totals SET purchase_rows = 7";
    QTest::newRow("totals emptied") << "DELETE FROM product_totals";
}

// A table that is missing, of another definition, or whose counts disagree
// with the movement tables is built again (with the notice); an intact one is left.
void TestProductTotals::staleTotalsAreBuiltAgain()
{
    QFETCH(QString, damage);
    TestDatabase db;
    QVERIFY(db.isOpen());
    QRandomGenerator random(7);
    for (int i = 0; i < 300; ++i)
        insertRow(random, i % 3 != 0);
    for (const QString &statement : damage.split(" | ", Qt::SkipEmptyParts))
        Sql::exec(statement);
    int notices = 0;
    Schema::upgradeSchema(db.db(), [&notices] {
        ++notices;
        return std::shared_ptr<void>();
    });
    QCOMPARE(notices, damage.isEmpty() ? 0 : 1);
    QVERIFY(ProductTotalsTable::isCurrent(db.db()));
    const QStringList found = ProductTotalsCheck::differences(db.db());
    QVERIFY2(found.isEmpty(), qPrintable(found.mid(0, 5).join('\n')));
    // The triggers work again.
    insertRow(random, true);
    QVERIFY(ProductTotalsCheck::differences(db.db()).isEmpty());
}

// A file written by a version without the totals gets them at the next start,
// with the wait notice, and the file stays ours.
void TestProductTotals::olderFileGetsTotalsAtStart()
{
    TestHome home;
    DatabaseConnection *conn = DatabaseConnection::instance();
    QVERIFY(conn->openDatabase());
    QRandomGenerator random(3);
    for (int i = 0; i < 200; ++i)
        insertRow(random, i % 2 == 0);
    for (const QString &name : ProductTotalsTable::triggerNames())
        Sql::exec(QStringLiteral("DROP TRIGGER %1").arg(name));
    Sql::exec("DROP TABLE product_totals");
    Sql::exec("DELETE FROM ypck WHERE ID % 3 = 0");
    conn->closeDatabase();

    int notices = 0;
    conn->setLongStepNotice([&notices] {
        ++notices;
        return std::shared_ptr<void>();
    });
    QVERIFY(conn->openDatabase());
    conn->setLongStepNotice({});
    QCOMPARE(notices, 1);
    QVERIFY(ProductTotalsCheck::differences(conn->adoConn()).isEmpty());
    QVERIFY(Sql::scalar("SELECT count(*) FROM product_totals").toInt() > 0);
    conn->closeDatabase();
    // The next start finds them current.
    QVERIFY(conn->openDatabase());
    conn->closeDatabase();
}

QTEST_GUILESS_MAIN(TestProductTotals)
#include "tst_product_totals.moc"
