/*
 * Checks the SQL that the person profit and commission runs produce by executing each SqlCondition
 * on the fixture database and comparing field names and row values. Rows become maps keyed by
 * field name. Money figures are rounded to four places and shown in their shortest form, so
 * results compare as text. Data-driven cases vary the PersonProfitQuery::Request filters and the
 * commission method and rate. The commission cases check CommissionRun's statement and
 * CommissionQuery::build side by side, and the last test spells one employee's name in several
 * letter cases.
 */
#include "Amount.h"
#include "Clock.h"
#include "CommissionQuery.h"
#include "CommissionRun.h"
#include "NumberText.h"
#include "PersonProfitQuery.h"
#include "PersonProfitRun.h"
#include "ProfitFixture.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QSqlRecord>
#include <QtTest>

// Lets a Request travel as a QTest data column.
Q_DECLARE_METATYPE(PersonProfitQuery::Request)

namespace {

using PersonProfitQuery::Grouping;

// Runs the statement with its binds and turns each result row into a map from field name to value;
// the maps lose field order, which fieldsOf keeps.
QList<QVariantMap> rowsOf(const SqlCondition &statement)
{
    QList<QVariantMap> rows;
    Sql::Rows q = Sql::run(statement.sql, statement.binds);
    while (q.next()) {
        QVariantMap row;
        for (int c = 0; c < q.record().count(); ++c)
            row.insert(q.record().fieldName(c), q.value(c));
        rows << row;
    }
    return rows;
}

// Field names of the statement's result, in select order.
QStringList fieldsOf(const SqlCondition &statement)
{
    Sql::Rows q = Sql::run(statement.sql, statement.binds);
    QStringList fields;
    for (int c = 0; c < q.record().count(); ++c)
        fields << q.record().fieldName(c);
    return fields;
}

// Month 8 of 2026, the month the fixed clock is in.
PeriodValues august()
{
    PeriodValues p;
    p.kind = PeriodKind::Month;
    p.monthOrYear = "8";
    p.yearOfMonth = "2026";
    return p;
}

// A default PeriodValues, which the runs read as all time, as the all-time expectations below
// show.
PeriodValues allTime()
{
    return PeriodValues{};
}

// "name:quantity/amount/cost/profit" per master row, amounts in their
// shortest form after rounding to money precision; a null shows as "-".
QString money(const QVariant &v)
{
    if (v.isNull())
        return "-";
    return Amount::fromDouble15(v.toDouble()).rounded(4).toDisplayText();
}

// One string per row in query order, so each expected list also fixes the sort order.
QStringList masterSummary(const QList<QVariantMap> &rows, const QString &person, const QString &profit)
{
    QStringList out;
    for (const QVariantMap &r : rows)
        out << QString("%1:%2/%3/%4/%5")
                   .arg(r.value(person).toString(), money(r.value("销售数量合计")), money(r.value("销售金额合计")),
                        money(r.value("销售成本")), money(r.value(profit)));
    return out;
}

}

class TestProfitQueries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void customerMaster_data();
    void customerMaster();
    void customerPartnerColumns();
    void employeeMaster();
    void detailRows();
    void commission_data();
    void commission();
    void commissionColumnsAndMissingFigures();
    void commissionOperatorsWithoutRegardToCase();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
    FixedClock m_clock{QDate(2026, 8, 15)};
};

// Same fresh database, fixture and fixed clock as the page tests, so both files see the same
// August figures.
void TestProfitQueries::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    m_messages = std::make_unique<RecordingMessages>();
    Clock::install(&m_clock);
    ProfitFixture::fill();
}

void TestProfitQueries::cleanup()
{
    Clock::install(nullptr);
    m_messages.reset();
    m_db.reset();
}

void TestProfitQueries::customerMaster_data()
{
    QTest::addColumn<PersonProfitQuery::Request>("request");
    QTest::addColumn<QStringList>("expected");

    PersonProfitQuery::Request month;
    month.period = august();
    // A costs 5 (August purchases cover August sales); B was never bought, so
    // its whole amount is profit; the return takes its cost back.
    QTest::newRow("month, best profit first")
        << month << QStringList{"李:2/30/0/30", "张:4/40/20/20", "张三:2/24/10/14"};

    PersonProfitQuery::Request all = month;
    all.period = allTime();
    // All purchases: A at 130 / 20 = 6.5; the July sale counts too.
    QTest::newRow("all time") << all << QStringList{"李:2/30/0/30", "张:5/50/32.5/17.5", "张三:2/24/13/11"};

    PersonProfitQuery::Request part = month;
    // Spaces around the text do not count, and the text matches inside a longer name, so 张 also
    // finds 张三.
    part.customer = " 张 ";
    QTest::newRow("customer text inside another name") << part << QStringList{"张:4/40/20/20", "张三:2/24/10/14"};

    PersonProfitQuery::Request everyone = part;
    // With everyone set, the customer text is ignored and all three rows come back.
    everyone.everyone = true;
    QTest::newRow("shortcut ignores the boxes")
        << everyone << QStringList{"李:2/30/0/30", "张:4/40/20/20", "张三:2/24/10/14"};

    PersonProfitQuery::Request seller = month;
    // Part of a seller name: 超级 finds only 超级用户's sales, all to 张三.
    seller.seller = "超级";
    QTest::newRow("seller") << seller << QStringList{"张三:2/24/10/14"};

    PersonProfitQuery::Request code = month;
    code.productCode = "B";
    QTest::newRow("product code") << code << QStringList{"李:2/30/0/30"};

    PersonProfitQuery::Request wildcard = month;
    wildcard.customer = "%";
    // % matches only itself, and no customer name contains it.
    QTest::newRow("typed wildcard is literal") << wildcard << QStringList{};

    PersonProfitQuery::Request quote = month;
    quote.customer = "张'";
    // No customer name has a quote in it, so nothing matches.
    QTest::newRow("quote in a box") << quote << QStringList{};
}

void TestProfitQueries::customerMaster()
{
    QFETCH(PersonProfitQuery::Request, request);
    QFETCH(QStringList, expected);
    QCOMPARE(masterSummary(rowsOf(PersonProfitRun(request).master()), "客户", "客户利润"), expected);
}

void TestProfitQueries::customerPartnerColumns()
{
    PersonProfitQuery::Request r;
    r.period = august();
    const PersonProfitRun run(r);
    const SqlCondition master = run.master();
    // Customer runs add four columns from the partner table after the figures.
    QCOMPARE(fieldsOf(master), (QStringList{"客户", "销售数量合计", "销售金额合计", "销售成本", "客户利润", "联系电话",
                                            "手机", "公司名", "地址"}));
    const QList<QVariantMap> rows = rowsOf(master);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1].value("客户").toString(), QString("张"));
    QCOMPARE(rows[1].value("联系电话").toString(), QString("555-1"));
    QCOMPARE(rows[1].value("手机").toString(), QString("139"));
    QCOMPARE(rows[1].value("公司名").toString(), QString("张记"));
    QCOMPARE(rows[1].value("地址").toString(), QString("北街"));
    // Not in the partner table: the partner columns stay empty.
    QCOMPARE(rows[2].value("客户").toString(), QString("张三"));
    QVERIFY(rows[2].value("联系电话").isNull());
    QVERIFY(rows[2].value("地址").isNull());
}

void TestProfitQueries::employeeMaster()
{
    PersonProfitQuery::Request r;
    r.grouping = Grouping::Employee;
    r.period = august();
    const PersonProfitRun run(r);
    const SqlCondition master = run.master();
    QCOMPARE(fieldsOf(master),
             (QStringList{"员工", "销售数量合计", "销售金额合计", "销售成本", "员工利润", "员工名"}));
    const QList<QVariantMap> rows = rowsOf(master);
    // 小王's rows are 李's 2/30/0/30 and 张's 4/40/20/20, summing to 6/70/20/50; 超级用户's are 张三's.
    QCOMPARE(masterSummary(rows, "员工", "员工利润"), (QStringList{"超级用户:2/24/10/14", "小王:6/70/20/50"}));
    // The super user has no user row, so no name.
    QVERIFY(rows[0].value("员工名").isNull());
    QCOMPARE(rows[1].value("员工名").toString(), QString("王小二"));
}

void TestProfitQueries::detailRows()
{
    PersonProfitQuery::Request r;
    r.period = august();
    QList<QVariantMap> rows = rowsOf(PersonProfitRun(r).detail());
    QStringList summary;
    for (const QVariantMap &row : rows)
        summary << QString("%1 %2 %3 %4/%5 %6").arg(row.value("客户").toString(), row.value("出货日期").toString(),
                                                  money(row.value("出货数量")), money(row.value("销售成本")),
                                                  money(row.value("利润")), row.value("出货人").toString());
    // Newest shipment first; the return on 08-06 has quantity −1, cost −5 and profit −7, taking
    // back part of the 08-05 sale.
    QCOMPARE(summary, (QStringList{"李 2026-08-07 2 0/30 小王", "张三 2026-08-06 -1 -5/-7 超级用户",
                                   "张三 2026-08-05 3 15/21 超级用户", "张 2026-08-03 4 20/20 小王"}));

    r.grouping = Grouping::Employee;
    const PersonProfitRun employeeRun(r);
    const SqlCondition employees = employeeRun.detail();
    const QStringList fields = fieldsOf(employees);
    QCOMPARE(fields.first(), QString("员工"));
    QVERIFY(fields.contains("客户"));
    QVERIFY(!fields.contains("出货人"));
    rows = rowsOf(employees);
    // The same four August rows, first the 08-07 sale by 小王 to 李.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].value("员工").toString(), QString("小王"));
    QCOMPARE(rows[0].value("客户").toString(), QString("李"));
}

void TestProfitQueries::commission_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<double>("rate");
    // Commission of 超级用户, 小王, 小李 (who only handled a supplier repayment).
    QTest::addColumn<QStringList>("expected");

    // Each commission is the rate times a figure: 0.05 × 24 = 1.2 and 0.05 × 70 = 3.5; 小李 has no
    // sales, so no commission.
    QTest::newRow("sales amount") << 0 << 0.05 << QStringList{"1.2", "3.5", "-"};
    // Half of the paid amounts 24 and 60.
    QTest::newRow("paid amount") << 1 << 0.5 << QStringList{"12", "30", "-"};
    // 0.1 × the profits 14 and 50.
    QTest::newRow("profit") << 2 << 0.1 << QStringList{"1.4", "5", "-"};
    QTest::newRow("quantity") << 3 << 1.0 << QStringList{"2", "6", "-"};
    // Only customer repayments count: 小王's 100; none for the others.
    QTest::newRow("repayments") << 4 << 0.1 << QStringList{"-", "10", "-"};
    // 24 × 0.000033 = 0.000792 and 70 × 0.000033 = 0.00231, kept to five decimals.
    QTest::newRow("rounded to five places") << 0 << 0.000033 << QStringList{"0.00079", "0.00231", "-"};
}

void TestProfitQueries::commission()
{
    QFETCH(int, method);
    QFETCH(double, rate);
    QFETCH(QStringList, expected);
    // The run the window uses, and the statement it falls back on.
    const CommissionRun run(CommissionQuery::Method(method), rate, august());
    // The run sums in passes; it and the single statement from build must give the same rows.
    QVERIFY(run.summedInPasses());
    for (const SqlCondition &statement : {run.statement(), CommissionQuery::build(CommissionQuery::Method(method), rate, august())}) {
        QStringList people;
        QStringList commissions;
        for (const QVariantMap &r : rowsOf(statement)) {
            people << r.value("员工").toString();
            const QVariant c = r.value("提成金额");
            commissions << (c.isNull() ? QString("-") : NumberText::general(c.toDouble()));
        }
        QCOMPARE(people, (QStringList{"超级用户", "小王", "小李"}));
        QCOMPARE(commissions, expected);
    }
}

void TestProfitQueries::commissionColumnsAndMissingFigures()
{
    const SqlCondition s = CommissionQuery::build(CommissionQuery::Method::SalesAmount, 0.05, august());
    QCOMPARE(fieldsOf(s), (QStringList{"员工", "员工名", "销售数量合计", "销售金额合计", "已付金额合计", "员工利润",
                                       "还款金额", "提成金额"}));
    const QList<QVariantMap> rows = rowsOf(s);
    QCOMPARE(rows.size(), 3);
    const QVariantMap &wang = rows[1];
    QCOMPARE(wang.value("员工名").toString(), QString("王小二"));
    QCOMPARE(money(wang.value("销售数量合计")), QString("6"));
    QCOMPARE(money(wang.value("销售金额合计")), QString("70"));
    QCOMPARE(money(wang.value("已付金额合计")), QString("60"));
    QCOMPARE(money(wang.value("员工利润")), QString("50"));
    QCOMPARE(money(wang.value("还款金额")), QString("100"));
    // The return lowers the super user's figures.
    QCOMPARE(money(rows[0].value("销售数量合计")), QString("2"));
    // 3 − 1 = 2 pieces and 21 − 7 = 14 profit.
    QCOMPARE(money(rows[0].value("员工利润")), QString("14"));
    // Listed for a supplier repayment alone, with empty figures.
    const QVariantMap &li = rows[2];
    QCOMPARE(li.value("员工").toString(), QString("小李"));
    for (const char *field : {"员工名", "销售数量合计", "销售金额合计", "员工利润", "还款金额"})
        QVERIFY2(li.value(QString::fromUtf8(field)).isNull(), field);

    // All time: the July sale is in, and A costs the average of all purchases.
    const QList<QVariantMap> all = rowsOf(CommissionQuery::build(CommissionQuery::Method::Profit, 1, allTime()));
    QCOMPARE(all[1].value("员工").toString(), QString("小王"));
    // 小王's all-time profit is 李's 30 plus 张's 17.5.
    QCOMPARE(money(all[1].value("员工利润")), QString("47.5"));
}

void TestProfitQueries::commissionOperatorsWithoutRegardToCase()
{
    // One employee under three spellings: sales, a repayment and the user row.
    ProfitFixture::sell("A", 1, 20, 20, "2026-08-08", "张", "wang");
    ProfitFixture::sell("A", 2, 30, 10, "2026-08-09", "张", "Wang");
    ProfitFixture::repay("客户还款", 40, "2026-08-12", "wang");
    Sql::exec("INSERT INTO userinfo(userId, userPass, userName) VALUES('WANG', '', '王五')");

    const CommissionRun run(CommissionQuery::Method::Repayments, 0.5, august());
    for (const SqlCondition &statement : {run.statement(), CommissionQuery::build(CommissionQuery::Method::Repayments, 0.5, august())}) {
        const QList<QVariantMap> rows = rowsOf(statement);
        QList<QVariantMap> wang;
        for (const QVariantMap &r : rows)
            if (r.value("员工").toString().compare("wang", Qt::CaseInsensitive) == 0)
                wang << r;
        QCOMPARE(wang.size(), 1);
        QCOMPARE(wang[0].value("员工名").toString(), QString("王五"));
        QCOMPARE(money(wang[0].value("销售数量合计")), QString("3"));
        QCOMPARE(money(wang[0].value("销售金额合计")), QString("50"));
        QCOMPARE(money(wang[0].value("已付金额合计")), QString("30"));
        QCOMPARE(money(wang[0].value("还款金额")), QString("40"));
        // 0.5 × the 40 repayment.
        QCOMPARE(money(wang[0].value("提成金额")), QString("20"));
        // Four people: 超级用户, 小王, 小李 and the merged one.
        QCOMPARE(rows.size(), 4);
    }
    // The run names the employee by the first spelling in byte order,
    // whichever order the rows come in.
    ProfitFixture::repay("客户还款", 1, "2026-08-13", "WANg");
    const CommissionRun again(CommissionQuery::Method::Repayments, 0.5, august());
    QStringList names;
    for (const QVariantMap &r : rowsOf(again.statement()))
        names << r.value("员工").toString();
    QVERIFY2(names.contains("WANg") && !names.contains("Wang") && !names.contains("wang"), qPrintable(names.join(',')));

    // The employee profit page over the same rows agrees: one employee.
    PersonProfitQuery::Request r;
    r.grouping = Grouping::Employee;
    r.period = august();
    int matches = 0;
    for (const QVariantMap &row : rowsOf(PersonProfitRun(r).master()))
        if (row.value("员工").toString().compare("wang", Qt::CaseInsensitive) == 0) {
            ++matches;
            QCOMPARE(money(row.value("销售金额合计")), QString("50"));
            QCOMPARE(row.value("员工名").toString(), QString("王五"));
        }
    // All the spellings fall into one row carrying both sales.
    QCOMPARE(matches, 1);
}

QTEST_MAIN(TestProfitQueries)
#include "tst_profit_queries.moc"
