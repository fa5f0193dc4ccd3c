/*
 * Tests queries over the purchase table yprk and the sales table ypck: how a return is split
 * between cancelling a partner's debt and paying money back, the stock left for a code and spec,
 * and the last purchase price. The two helpers insert rows holding only the columns these queries
 * read. Each test that writes rows first makes a TestDatabase, and amounts are compared as text,
 * so float noise or rounding would show.
 */
#include "Amount.h"
#include "LastPurchasePrice.h"
#include "ReturnOffset.h"
#include "Sql.h"
#include "StockQuery.h"
#include "TestDatabase.h"

#include <QtTest>

namespace {

// The total is qty times price, and the paid part is the total minus owed; e.g. 10 at 5 owing 30
// stores 合计 50, 已付 20, 欠款 30.
void purchase(const QString &cls, const QString &name, const QString &spec, const QString &code, double qty,
              double price, const QString &supplier, const QString &date, double owed = 0)
{
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额, "
              "供货商, 入库日期) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {cls, name, spec, code, qty, price, qty * price, qty * price - owed, owed, supplier, date});
}

// The unit price is fixed at 1, so the total equals the quantity and paid is qty minus owed.
void sale(const QString &cls, const QString &name, const QString &spec, const QString &code, double qty,
          const QString &customer, const QString &date, double owed = 0)
{
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, 欠款金额, "
              "客户, 出库日期) VALUES(?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)",
              {cls, name, spec, code, qty, qty, qty - owed, owed, customer, date});
}

}

class TestMovementQueries : public QObject
{
    Q_OBJECT
private slots:
    void offsetSplit_data();
    void offsetSplit();
    void offsetDebtQuery();
    void stock_data();
    void stock();
    void stockSharedCodeAndSpec();
    void lastPurchasePrice();
};

void TestMovementQueries::offsetSplit_data()
{
    QTest::addColumn<QString>("debt");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("owed");
    // A return of value V against debt D cancels up to D of the debt (owed goes negative) and pays
    // back the rest; e.g. debt 30 against 50 gives owed -30, paid -20, while a credit cancels
    // nothing.
    QTest::newRow("no debt") << "0" << "50" << "-50" << "0";
    QTest::newRow("debt below return") << "30" << "50" << "-20" << "-30";
    QTest::newRow("debt above return") << "80" << "50" << "0" << "-50";
    QTest::newRow("credit") << "-10" << "50" << "-50" << "0";
    QTest::newRow("debt equal to return") << "50" << "50" << "0" << "-50";
    QTest::newRow("float noise in the debt") << "0.30000000000000004" << "0.3" << "0" << "-0.3";
    // Five decimals stay five: nothing is rounded away.
    QTest::newRow("2.345 x 12.99 against 10") << "10" << "30.46155" << "-20.46155" << "-10";
    QTest::newRow("2.345 x 12.99 against itself") << "30.46155" << "30.46155" << "0" << "-30.46155";
    QTest::newRow("2.345 x 12.99 against 100") << "100" << "30.46155" << "0" << "-30.46155";
    QTest::newRow("debt of five decimals") << "0.00155" << "1" << "-0.99845" << "-0.00155";
}

void TestMovementQueries::offsetSplit()
{
    QFETCH(QString, debt);
    QFETCH(QString, value);
    QFETCH(QString, paid);
    QFETCH(QString, owed);
    const auto a = ReturnOffset::split(*Amount::parse(debt), *Amount::parse(value));
    QCOMPARE(a.paid.toText(), paid);
    QCOMPARE(a.owed.toText(), owed);
    // Whatever the split, the two parts add up exactly to the negated return value.
    QVERIFY(a.paid + a.owed == -*Amount::parse(value));
}

void TestMovementQueries::offsetDebtQuery()
{
    TestDatabase db;
    purchase("文具", "笔", "红", "P1", 10, 5, "甲", "2024-03-01", 30);
    purchase("文具", "笔", "红", "P1", 10, 5, "甲", "2024-03-10", 20); // same day as the return
    purchase("文具", "笔", "红", "P1", 10, 5, "甲", "2024-03-11", 40); // after it
    purchase("文具", "笔", "红", "P1", 10, 5, "乙", "2024-03-01", 99); // another supplier
    // Only 甲's rows up to and including the day count: 30 from 03-01 plus 20 from 03-10 gives 50,
    // while the 03-11 row and 乙's row are left out.
    QCOMPARE(ReturnOffset::partnerDebt(Side::Purchases, "甲", QDate(2024, 3, 10)).toText(), QStringLiteral("50"));
    // Short names compare without regard to case, as they are typed.
    sale("文具", "笔", "红", "P1", 1, "Kim", "2024-03-01", 7);
    QCOMPARE(ReturnOffset::partnerDebt(Side::Sales, "KIM", QDate(2024, 3, 1)).toText(), QStringLiteral("7"));
    // A partner with no rows owes 0 rather than failing.
    QCOMPARE(ReturnOffset::partnerDebt(Side::Sales, "nobody", QDate(2024, 3, 1)).toText(), QStringLiteral("0"));

    // Editing a return: its own old owed amount is left out.
    const Amount thirty = Amount::fromInteger(30);
    const auto first = ReturnOffset::forReturn(Side::Purchases, "甲", QDate(2024, 3, 10), thirty);
    QCOMPARE(first.owed.toText(), QStringLiteral("-30"));
    Sql::exec("INSERT INTO yprk(商品编码, 商品规格, 入库数量, 合计, 已付金额, 欠款金额, 供货商, 入库日期) "
              "VALUES('P1', '红', -6, -30, ?, ?, '甲', '2024-03-10')", {first.paid.toDouble(), first.owed.toDouble()});
    const QString id = Sql::scalar("SELECT max(ID) FROM yprk").toString();
    // Passing the stored return's ID leaves its own -30 out, so the debt is 50 again and the split
    // repeats; counted in, the debt is 30 + 20 - 30 = 20 and 10 is paid back.
    const auto again = ReturnOffset::forReturn(Side::Purchases, "甲", QDate(2024, 3, 10), thirty, id);
    QVERIFY(again.paid == first.paid);
    QVERIFY(again.owed == first.owed);
    // Without the exclusion the debt is already cancelled and all is paid back.
    QCOMPARE(ReturnOffset::forReturn(Side::Purchases, "甲", QDate(2024, 3, 10), thirty).paid.toText(),
             QStringLiteral("-10"));

    // Debts of 0.1 and 0.2 are 0.3, not 0.30000000000000004: a return of 0.5
    // cancels 0.3 and pays back 0.2.
    sale("文具", "笔", "红", "P1", 1, "丙", "2024-03-01", 0.1);
    sale("文具", "笔", "红", "P1", 1, "丙", "2024-03-02", 0.2);
    const auto small = ReturnOffset::forReturn(Side::Sales, "丙", QDate(2024, 3, 5), *Amount::parse("0.5"));
    QCOMPARE(small.paid.toText(), QStringLiteral("-0.2"));
    QCOMPARE(small.owed.toText(), QStringLiteral("-0.3"));
}

void TestMovementQueries::stock_data()
{
    QTest::addColumn<double>("bought");
    QTest::addColumn<double>("sold");
    QTest::addColumn<QString>("label");
    QTest::newRow("more sold than bought") << 12.0 << 12.5 << "库存数:   -0.5";
    QTest::newRow("never sold") << 3.0 << 0.0 << "库存数:   3";
    QTest::newRow("sold out") << 2.0 << 2.0 << "库存数:   0";
    // 1 - 0.3333 = 0.6667 is shown as 0.667.
    QTest::newRow("rounded to three places") << 1.0 << 0.3333 << "库存数:   0.667";
}

void TestMovementQueries::stock()
{
    QFETCH(double, bought);
    QFETCH(double, sold);
    QFETCH(QString, label);
    TestDatabase db;
    purchase("文具", "本", "A5", "B1", bought, 1, "", "2024-01-01");
    if (sold != 0)
        sale("文具", "本", "A5", "B1", sold, "", "2024-01-02");
    // Code and spec padded with spaces still find B1 and A5.
    const auto result = StockQuery::run(" B1 ", "A5 ");
    QVERIFY(result.found);
    QCOMPARE(StockQuery::labelText(result), label);
    // Summing purchases rounded to four places gives the same text for these rows.
    QCOMPARE(StockQuery::run("B1", "A5", StockQuery::PurchaseSum::Rounded4).text, result.text);
    QVERIFY(!StockQuery::run("B2", "A5").found);
    // A product that is not found gives an empty label, not a zero stock.
    QCOMPARE(StockQuery::labelText(StockQuery::run("B2", "A5")), QString());
}

void TestMovementQueries::stockSharedCodeAndSpec()
{
    TestDatabase db;
    // Only sold, never bought: the missing purchase side counts 0.
    sale("文具", "尺", "30cm", "R1", 2, "", "2024-01-02");
    QCOMPARE(StockQuery::run("R1", "30cm").stock, -2.0);
    // Two products under one code and size: the first by class, then name.
    purchase("玩具", "球", "大", "X", 5, 1, "", "2024-01-01");
    purchase("文具", "夹", "大", "X", 7, 1, "", "2024-01-01");
    // The 文具 row with 7 is taken over the 玩具 row with 5 because its class sorts first; the two are
    // never added together.
    QCOMPARE(StockQuery::run("X", "大").stock, 7.0);
}

void TestMovementQueries::lastPurchasePrice()
{
    TestDatabase db;
    QVERIFY(!LastPurchasePrice::find("C", "s", "甲").has_value());
    purchase("a", "b", "s", "C", 1, 9, "丙", "2024-05-01");
    // With only 丙's purchase at 9, any supplier's price is used.
    QCOMPARE(*LastPurchasePrice::find("C", "s", "甲"), 9.0); // anyone
    purchase("a", "b", "s", "C", 1, 8, "", "2024-04-01");
    // A row with no supplier at 8 beats 丙's, even though it is older.
    QCOMPARE(*LastPurchasePrice::find("C", "s", "甲"), 8.0); // no supplier beats anyone
    purchase("a", "b", "s", "C", 1, 7, "甲", "2024-01-01");
    purchase("a", "b", "s", "C", 1, 6, "甲", "2024-02-01");
    // 甲's own latest row, 02-01 at 6, beats rows from others with later dates; the padded name
    // still matches.
    QCOMPARE(*LastPurchasePrice::find("C", "s", " 甲 "), 6.0); // this supplier's latest
    // A row with a negative quantity is skipped, so the price stays 6 although it is dated later.
    purchase("a", "b", "s", "C", -1, 1, "甲", "2024-06-01"); // a return never counts
    QCOMPARE(*LastPurchasePrice::fromSupplier("C", "s", "甲"), 6.0);
    // Same day: the later entry wins.
    purchase("a", "b", "s", "C", 1, 5.5, "甲", "2024-02-01");
    QCOMPARE(*LastPurchasePrice::fromSupplier("C", "s", "甲"), 5.5);
    // A spec with no purchases gives no value.
    QVERIFY(!LastPurchasePrice::find("C", "other", "甲").has_value());
}

QTEST_GUILESS_MAIN(TestMovementQueries)
#include "tst_movement_queries.moc"
