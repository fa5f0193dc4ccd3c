/*
 * Checks the SQL that SalesStatsQuery builds for the sales statistics pages by running it on a
 * fresh TestDatabase. Each test inserts a few ypck rows through sale(). It then compares the
 * result's column names through fields() and its rows, flattened to "a|b|c" texts, through rows().
 * init opens a new database before every test function and data row, and cleanup drops it, so no
 * rows leak between cases. monthDays is checked on its own, without the database.
 */
#include "SalesStatsQuery.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QSqlRecord>
#include <QtTest>

// The statements of the sales statistics pages on small tables.
namespace {

// Inserts one ypck row with fixed product keys; a negative quantity and total make it a return, as
// the tests below use it. The date is stored as the given text, so a time of day can ride along.
void sale(double qty, double total, const QString &date, const QString &customer = "散客",
          const QString &operatorName = "张三")
{
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 出库日期, 客户, 出库人) "
              "VALUES('类', '名', '', 'A', ?, ?, ?, ?, ?)",
              {qty, total, date, customer, operatorName});
}

// All rows, each as its values joined by "|" (numbers in shortest form).
QStringList rows(const SqlCondition &s)
{
    QStringList out;
    Sql::Rows q = Sql::run(s.sql, s.binds);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Doubles go through 15 significant digits in 'g' form, so a sum like 110.62 prints as
            // "110.62" and 7.0 as "7". Every other type prints through toString, so integers and
            // texts come out unchanged.
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString());
        }
        out << cells.join('|');
    }
    return out;
}

// The result's column names in order, read from the record of the executed statement.
QStringList fields(const SqlCondition &s)
{
    Sql::Rows q = Sql::run(s.sql, s.binds);
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i);
    return names;
}

}

class TestSalesStatsQuery : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and each data row, so every case starts on an
    // empty database.
    void init() { m_db = std::make_unique<TestDatabase>(); QVERIFY(m_db->isOpen()); }
    void cleanup() { m_db.reset(); }

    void emptyTableGivesNoRows();
    void monthlyEveryMonthOfTheYear();
    void dailyDaysOfTheMonth_data();
    void dailyDaysOfTheMonth();
    void dailyAmounts();
    void personTotalsAndShares();
    void personPeriods_data();
    void personPeriods();
    void zeroTotalReadsFullShare();
    void monthDays_data();
    void monthDays();

private:
    std::unique_ptr<TestDatabase> m_db;
};

// Without any ypck row the monthly and daily statements give no rows at all, not twelve or 29 rows
// of zeros. The person statement is empty for one month and for all time alike.
void TestSalesStatsQuery::emptyTableGivesNoRows()
{
    QCOMPARE(rows(SalesStatsQuery::monthly("2024")), QStringList());
    QCOMPARE(rows(SalesStatsQuery::daily("2024", "2")), QStringList());
    QCOMPARE(rows(SalesStatsQuery::person(SalesStatsQuery::Person::Employee, "2024", "2")), QStringList());
    QCOMPARE(rows(SalesStatsQuery::person(SalesStatsQuery::Person::Customer, "所有年", "所有月份")), QStringList());
}

void TestSalesStatsQuery::monthlyEveryMonthOfTheYear()
{
    sale(1, 100.5, "2024-03-02");
    sale(2, 10.125, "2024-03-20");          // sums to 110.625: 2 places, ties to even
    sale(-1, -30, "2024-03-21");             // a return in the same month
    sale(-1, -12.5, "2024-05-01");           // a month with only a return
    sale(1, 7, "2024-12-31 23:59:59");       // a stored time keeps the last evening in the year
    sale(1, 1000, "2025-01-01");             // the next year stays out
    sale(1, 1000, "2023-12-31");             // and the year before
    const SqlCondition s = SalesStatsQuery::monthly("2024");
    QCOMPARE(fields(s), (QStringList{"月份", "实际销售金额", "销售出货金额", "销售退货金额"}));
    // One row per month, zeros included. In March, shipped is 100.5 + 10.125 = 110.625, shown as
    // 110.62, and returned is -30, so actual is 110.625 - 30 = 80.625, shown as 80.62. May holds
    // only the return, so actual equals returned and shipped is 0.
    const QStringList expected = {
        "1|0|0|0", "2|0|0|0", "3|80.62|110.62|-30", "4|0|0|0", "5|-12.5|0|-12.5", "6|0|0|0",
        "7|0|0|0", "8|0|0|0", "9|0|0|0", "10|0|0|0", "11|0|0|0", "12|7|7|0",
    };
    QCOMPARE(rows(s), expected);
    // Months are integers, not texts.
    Sql::Rows q = Sql::run(s.sql, s.binds);
    QVERIFY(q.next());
    // Checked on the first row, January.
    QCOMPARE(q.value(0).typeId(), QMetaType::LongLong);
}

// Leap-year edges: 1900 is divisible by 100 but not by 400, so its February has 28 days; 2000 is
// divisible by 400, so it has 29.
void TestSalesStatsQuery::dailyDaysOfTheMonth_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("February of a leap year") << "2024" << "2" << 29;
    QTest::newRow("February of another year") << "2023" << "2" << 28;
    QTest::newRow("February 1900") << "1900" << "2" << 28;
    QTest::newRow("February 2000") << "2000" << "2" << 29;
    QTest::newRow("April") << "2024" << "4" << 30;
    QTest::newRow("December") << "2024" << "12" << 31;
}

void TestSalesStatsQuery::dailyDaysOfTheMonth()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(int, days);
    sale(1, 1, "2020-01-01"); // any row, so the day table is not empty
    // Every day from 1 to the month's last appears with zeros, since the only sale falls in 2020.
    const QStringList r = rows(SalesStatsQuery::daily(year, month));
    QCOMPARE(r.size(), days);
    QCOMPARE(r.first(), QString("1|0|0|0"));
    QCOMPARE(r.last(), QString::number(days) + "|0|0|0");
}

void TestSalesStatsQuery::dailyAmounts()
{
    sale(1, 1.0004, "2024-02-29");
    sale(1, 2, "2024-02-29 18:30:00");
    sale(-1, -0.5, "2024-02-29");
    sale(1, 5, "2024-02-01");
    sale(1, 99, "2024-03-01"); // the day after the month
    sale(1, 99, "2024-01-31"); // the day before
    const SqlCondition s = SalesStatsQuery::daily("2024", "2");
    QCOMPARE(fields(s), (QStringList{"日", "实际销售金额", "销售出货金额", "销售退货金额"}));
    // Row i holds day i + 1. On the 29th the 18:30 row counts with the others, so actual is 3.0004
    // - 0.5 = 2.5004, shown as 2.5. The sales on 1 March and 31 January stay out.
    const QStringList r = rows(s);
    QCOMPARE(r.size(), 29);
    QCOMPARE(r.at(0), QString("1|5|5|0"));
    QCOMPARE(r.at(1), QString("2|0|0|0"));
    // Three places: 3.0004 shows as 3.
    QCOMPARE(r.at(28), QString("29|2.5|3|-0.5"));
}

void TestSalesStatsQuery::personTotalsAndShares()
{
    sale(1, 300, "2024-06-01", "甲", "张三");
    sale(1, 100, "2024-06-02", "乙", "李四");
    sale(-1, -50, "2024-06-03", "甲", "张三");
    sale(1, 50, "2024-06-04", "", "李四");    // no customer: a row of its own
    sale(1, 1000, "2024-07-01", "甲", "张三"); // another month
    using P = SalesStatsQuery::Person;
    // June only: the first seller has 300 - 50 = 250 and the second 100 + 50 = 150, of 400 in all.
    // That gives shares of 62.50% and 37.50%, written with two decimals and a percent sign; the
    // July sale stays out.
    const SqlCondition employees = SalesStatsQuery::person(P::Employee, "2024", "6");
    QCOMPARE(fields(employees), (QStringList{"员工", "销售金额", "所占百分比"}));
    QCOMPARE(rows(employees), (QStringList{"张三|250|62.50%", "李四|150|37.50%"}));
    // Per customer: the empty customer has 50, then 100 and 250, with shares of 12.50%, 25.00% and
    // 62.50% of the same 400. Rows are expected in ascending text order of the person column,
    // which puts the empty name first.
    const SqlCondition customers = SalesStatsQuery::person(P::Customer, "2024", "6");
    QCOMPARE(fields(customers), (QStringList{"客户", "销售金额", "所占百分比"}));
    QCOMPARE(rows(customers), (QStringList{"|50|12.50%", "乙|100|25.00%", "甲|250|62.50%"}));
}

// Every row runs on the same three sales: 10 on the last evening of 2024, 20 on 1 January 2024 and
// 40 on 1 January 2025. Whole 2024 gives 10 and 20 of 30, that is 33.33% and 66.67%. All time
// gives 10 and 60 of 70, that is 14.29% and 85.71%. 2023 has no rows.
void TestSalesStatsQuery::personPeriods_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one month") << "2024" << "12" << QStringList{"张三|10|100.00%"};
    QTest::newRow("whole year") << "2024" << "所有月份" << QStringList{"张三|10|33.33%", "李四|20|66.67%"};
    QTest::newRow("next year") << "2025" << "所有月份" << QStringList{"李四|40|100.00%"};
    QTest::newRow("all time") << "所有年" << "所有月份"
                              << QStringList{"张三|10|14.29%", "李四|60|85.71%"};
    QTest::newRow("a year without sales") << "2023" << "所有月份" << QStringList{};
}

void TestSalesStatsQuery::personPeriods()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QStringList, expected);
    sale(1, 10, "2024-12-31 23:00:00", "甲", "张三");
    sale(1, 20, "2024-01-01", "甲", "李四");
    sale(1, 40, "2025-01-01", "甲", "李四");
    QCOMPARE(rows(SalesStatsQuery::person(SalesStatsQuery::Person::Employee, year, month)), expected);
}

// The two sales cancel to a period total of 0, and then each row's share reads 100.00% whatever
// its own amount.
void TestSalesStatsQuery::zeroTotalReadsFullShare()
{
    sale(1, 80, "2024-06-01", "甲", "张三");
    sale(-1, -80, "2024-06-02", "乙", "李四");
    QCOMPARE(rows(SalesStatsQuery::person(SalesStatsQuery::Person::Employee, "2024", "6")),
             (QStringList{"张三|80|100.00%", "李四|-80|100.00%"}));
}

// 2100 is divisible by 100 but not by 400, so 28 days; 2400 is divisible by 400, so 29. Months
// outside 1 to 12 give 0.
void TestSalesStatsQuery::monthDays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("Jan") << 2023 << 1 << 31;
    QTest::newRow("Feb leap") << 2024 << 2 << 29;
    QTest::newRow("Feb century") << 2100 << 2 << 28;
    QTest::newRow("Feb 400") << 2400 << 2 << 29;
    QTest::newRow("Jun") << 2023 << 6 << 30;
    QTest::newRow("month 0") << 2023 << 0 << 0;
    QTest::newRow("month 13") << 2023 << 13 << 0;
}

void TestSalesStatsQuery::monthDays()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(SalesStatsQuery::monthDays(year, month), days);
}

// Runs with a QCoreApplication only, as these tests open no widgets.
QTEST_GUILESS_MAIN(TestSalesStatsQuery)
#include "tst_sales_stats_query.moc"
