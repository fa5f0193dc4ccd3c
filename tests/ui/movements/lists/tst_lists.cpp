/*
 * Tests the list queries and the partner name search. The data-driven cases turn a stored range
 * number and a fixed "today" into a date span and check the round trip back to the number. Other
 * cases check the captions built from the side, the return mode and the span. The remaining tests
 * insert rows into yprk and compare the ids, or the columns, that the built statement returns.
 * Each database test creates its own TestDatabase before inserting, so no rows carry over between
 * tests.
 */
#include "MovementListQuery.h"
#include "PartnerNames.h"
#include "RecordRange.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QtTest>


namespace {
// Runs the built statement with its binds and collects column 0 of each row as text, in the order
// the query returns them, so a comparison checks the ordering as well as the filter.
QStringList ids(const MovementListQuery::Statement &s)
{
    QStringList out;
    Sql::Rows q = Sql::run(s.sql, s.binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Inserts one pen row at unit price 2, with total and paid both qty * 2 and nothing owed; a
// negative qty, such as -1 giving a total of -2, makes a return row.
void purchase(int id, double qty, const QString &date, const QString &op)
{
    Sql::exec("INSERT INTO yprk(ID, 商品名称, 入库数量, 入库单价, 合计, 已付金额, 欠款金额, 入库日期, 入库人) "
              "VALUES(?, '笔', ?, 2, ?, ?, 0, ?, ?)", {id, qty, qty * 2, qty * 2, date, op});
}
}

// Qt Test runs each slot as a test function; each _data slot feeds its rows to the slot of the
// same name, which reads them with QFETCH.
class TestLists : public QObject
{
    Q_OBJECT
private slots:
    void ranges_data();
    void ranges();
    void captions_data();
    void captions();
    void listRows();
    void returnListShowsPositiveFigures();
    void partnerSearch();
};

void TestLists::ranges_data()
{
    // The stored number, as the default-range setting holds it, and the dates
    // shown: from first up to (not including) afterLast, none for all records.
    QTest::addColumn<int>("stored");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("afterLast");
    // A fixed today keeps the expected dates independent of the real clock.
    const QDate today(2026, 3, 5);
    QTest::newRow("all") << 0 << today << QDate() << QDate();
    QTest::newRow("today") << 1 << today << today << QDate(2026, 3, 6);
    QTest::newRow("today, the last of the year")
        << 1 << QDate(2025, 12, 31) << QDate(2025, 12, 31) << QDate(2026, 1, 1);
    QTest::newRow("this month") << 2 << today << QDate(2026, 3, 1) << QDate(2026, 4, 1);
    QTest::newRow("this month, December") << 2 << QDate(2025, 12, 9) << QDate(2025, 12, 1) << QDate(2026, 1, 1);
    QTest::newRow("this year") << 3 << today << QDate(2026, 1, 1) << QDate(2027, 1, 1);
    QTest::newRow("last month") << 4 << today << QDate(2026, 2, 1) << QDate(2026, 3, 1);
    // Last month crosses the year here: from 2026-01-31 the span runs from 2025-12-01 up to
    // 2026-01-01.
    QTest::newRow("last month in January") << 4 << QDate(2026, 1, 31) << QDate(2025, 12, 1) << QDate(2026, 1, 1);
    // From March 31 the span is the whole of February, 2026-02-01 up to 2026-03-01, not a date one
    // month back.
    QTest::newRow("last month from the 31st") << 4 << QDate(2026, 3, 31) << QDate(2026, 2, 1) << QDate(2026, 3, 1);
    QTest::newRow("last year") << 5 << today << QDate(2025, 1, 1) << QDate(2026, 1, 1);
    // Any number outside 0 to 5 falls back to All, which has no dates; the else branch in ranges
    // checks this.
    QTest::newRow("stored 6 counts as all") << 6 << today << QDate() << QDate();
    QTest::newRow("stored -1 counts as all") << -1 << today << QDate() << QDate();
}

void TestLists::ranges()
{
    QFETCH(int, stored);
    QFETCH(QDate, today);
    QFETCH(QDate, first);
    QFETCH(QDate, afterLast);
    // A null QDate at either end of the span means there is no bound on that side.
    const RecordRange::Range range = RecordRange::fromStored(stored);
    const RecordRange::Span span = RecordRange::span(range, today);
    QCOMPARE(span.first(), first);
    QCOMPARE(span.afterLast(), afterLast);
    // A known range is stored as the number it was read from.
    if (stored >= 0 && stored <= 5)
        QCOMPARE(RecordRange::toStored(range), stored);
    else
        QCOMPARE(range, RecordRange::Range::All);
}

void TestLists::captions_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("returnMode");
    QTest::addColumn<bool>("withReturns");
    QTest::addColumn<int>("range"); // as stored
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("footer");
    const QDate today(2026, 3, 5);
    QTest::newRow("purchases, all") << 0 << false << false << 0 << today << "全部采购进货记录合计"
                                    << "全部采购进货记录合计";
    QTest::newRow("purchases, a day") << 0 << false << false << 1 << today << "2026年3月5日采购进货记录合计"
                                      << "2026年3月5日采购进货记录合计";
    // For a year of purchases the footer leaves out the kind of record ("2026年合计") while the
    // caption keeps it; for sales both keep it.
    QTest::newRow("purchases, a year") << 0 << false << false << 3 << today << "2026年采购进货记录合计"
                                       << "2026年合计";
    QTest::newRow("purchases, last year") << 0 << false << false << 5 << today << "2025年采购进货记录合计"
                                          << "2025年合计";
    QTest::newRow("purchase returns, a month") << 0 << true << false << 4 << today << "2026年2月采购退货记录合计"
                                               << "2026年2月采购退货记录合计";
    QTest::newRow("purchases, last month in January")
        << 0 << false << false << 4 << QDate(2026, 1, 31) << "2025年12月采购进货记录合计"
        << "2025年12月采购进货记录合计";
    QTest::newRow("both kinds") << 0 << false << true << 0 << today << "全部采购进货和退货记录合计"
                                << "全部采购进货和退货记录合计";
    QTest::newRow("sales, a year") << 1 << false << false << 3 << today << "2026年销售出货记录合计"
                                   << "2026年销售出货记录合计";
    QTest::newRow("sales, this month") << 1 << false << false << 2 << today << "2026年3月销售出货记录合计"
                                       << "2026年3月销售出货记录合计";
    QTest::newRow("sales returns") << 1 << true << false << 0 << today << "全部销售退货记录合计"
                                   << "全部销售退货记录合计";
}

void TestLists::captions()
{
    QFETCH(int, side);
    QFETCH(bool, returnMode);
    QFETCH(bool, withReturns);
    QFETCH(int, range);
    QFETCH(QDate, today);
    QFETCH(QString, caption);
    QFETCH(QString, footer);
    MovementListQuery::Request r;
    // Side 0 picks purchases and any other value picks sales.
    r.side = side == 0 ? Side::Purchases : Side::Sales;
    r.returnMode = returnMode;
    r.withReturns = withReturns;
    r.span = RecordRange::span(RecordRange::fromStored(range), today);
    const auto s = MovementListQuery::build(r);
    QCOMPARE(s.caption, caption);
    QCOMPARE(s.footerCaption, footer);
}

void TestLists::listRows()
{
    TestDatabase db;
    purchase(1, 5, "2026-02-28", "王");
    purchase(2, 3, "2026-03-01", "李");
    purchase(3, -1, "2026-03-05", "王");
    purchase(4, 2, "2026-03-05", "王");
    purchase(5, 1, "2025-12-31", "王");
    MovementListQuery::Request r;
    // A default Request lists purchases only, so return row 3 (qty -1) is left out; rows come in
    // descending ID order, not by date, so id 5, dated 2025, comes first.
    QCOMPARE(ids(MovementListQuery::build(r)), QStringList({"5", "4", "2", "1"}));
    r.withReturns = true;
    QCOMPARE(ids(MovementListQuery::build(r)), QStringList({"5", "4", "3", "2", "1"}));
    // The March 2026 span keeps ids 2, 3 and 4 and drops the Feb 28 row and the 2025 row.
    r.span = RecordRange::Span::month(2026, 3);
    QCOMPARE(ids(MovementListQuery::build(r)), QStringList({"4", "3", "2"}));
    r.span = RecordRange::Span::day(QDate(2026, 3, 5));
    QCOMPARE(ids(MovementListQuery::build(r)), QStringList({"4", "3"}));
    r.span = RecordRange::Span::year(2026);
    // ownRowsOf keeps only that operator's rows: in 2026 王 has ids 1, 3 and 4, while id 2 belongs
    // to 李.
    r.ownRowsOf = "王";
    QCOMPARE(ids(MovementListQuery::build(r)), QStringList({"4", "3", "1"}));
    r.span = RecordRange::Span::year(2025);
    QCOMPARE(ids(MovementListQuery::build(r)), QStringList({"5"}));
    // The operator must match exactly; another name sees nothing.
    r.ownRowsOf = "王五";
    QCOMPARE(ids(MovementListQuery::build(r)), QStringList());
}

void TestLists::returnListShowsPositiveFigures()
{
    TestDatabase db;
    purchase(1, 4, "2026-03-01", "王");
    purchase(2, -3, "2026-03-02", "王");
    MovementListQuery::Request r;
    r.returnMode = true;
    r.withReturns = false;
    // Return mode without withReturns lists only the negative row; 退货数量 and 退货合计 show it as 3 and
    // 6, while the stored columns keep their sign, -3 and -6.
    const auto s = MovementListQuery::build(r);
    Sql::Rows q = Sql::run(s.sql, s.binds);
    QVERIFY(q.next());
    QCOMPARE(q.value("id").toInt(), 2);
    QCOMPARE(q.value("退货数量").toDouble(), 3.0);
    QCOMPARE(q.value("退货合计").toDouble(), 6.0);
    QCOMPARE(q.value("入库数量").toDouble(), -3.0);
    QCOMPARE(q.value("合计").toDouble(), -6.0);
    QVERIFY(!q.next());
}

void TestLists::partnerSearch()
{
    TestDatabase db;
    using PartnerNames::Kind;
    // Peotype '1' rows are found as customers and '2' rows as suppliers, as the searches below
    // show.
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('张三', '1'), ('李张', '1'), ('张记', '2'), "
              "('ABC', '1'), ('50%', '1'), ('500', '1')");
    // The text is matched anywhere in the name, as 李张 shows.
    QCOMPARE(PartnerNames::search(Kind::Customer, "张"), QStringList({"张三", "李张"}));
    QCOMPARE(PartnerNames::search(Kind::Supplier, "张"), QStringList({"张记"}));
    // Lowercase abc finds the customer ABC.
    QCOMPARE(PartnerNames::search(Kind::Customer, "abc"), QStringList({"ABC"}));
    // The % in the search text is taken literally: "0%" finds 50% but not 500.
    QCOMPARE(PartnerNames::search(Kind::Customer, "0%"), QStringList({"50%"}));
    // A blank search returns the full list for that kind.
    QCOMPARE(PartnerNames::search(Kind::Customer, " "), PartnerNames::all(Kind::Customer));
    // ABC already matches abc among customers, so the add returns false; the supplier list has no
    // such name and takes it, returning true.
    QVERIFY(!PartnerNames::addIfMissing(Kind::Customer, "abc"));
    QVERIFY(PartnerNames::addIfMissing(Kind::Supplier, "abc"));
    QVERIFY(!PartnerNames::addIfMissing(Kind::Customer, ""));
    QCOMPARE(Sql::scalar("SELECT count(*) FROM KhGHS WHERE Peocode = 'abc'").toInt(), 2);
}

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
