/*
 * Tests the final-profit statement two ways: FinalProfitQuery's SQL is run directly against a
 * seeded test database and its single row is compared column by column, and the FinalProfitPanel
 * inside a MainWindow is driven through its period selector, query, Excel export, print options
 * and failure paths. The helpers buy, sell and book insert stock-in, stock-out and cash-book rows,
 * and fill seeds the one scenario that most tests share. A fixed clock set to 2024-05-20 is
 * installed before each test, so "today" and the current month stay stable. Amounts are compared
 * as whole ten-thousandths.
 */
#include "Clock.h"
#include "FinalProfitPanel.h"
#include "FinalProfitQuery.h"
#include "DataGrid.h"
#include "IncomePage.h"
#include "PeriodSelector.h"
#include "RecordingDesktop.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "MainWindow.h"
#include "TestDatabase.h"
#include "WorkbookSheet.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// Lets PeriodValues travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(PeriodValues)

namespace {

using Row = QList<double>; // the eleven columns in FinalProfitQuery::fields() order

// The paid amount is passed apart from the total, so a purchase paid in part can be set up. The
// unit price is derived as total / qty; for the return, -16 / -2 gives 8.
void buy(const QString &code, double qty, double total, double paid, const QString &date)
{
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 入库日期, 供货商, 入库人)"
              " VALUES('类', ?, '', ?, ?, ?, ?, ?, ?, '供', '超级用户')",
              {"名" + code, code, qty, total / qty, total, paid, date});
}

// Debt is stored as total − paid, so the 36 sale with 20 paid owes 16. A negative qty and total
// stand for a return.
void sell(const QString &code, double qty, double total, double paid, const QString &date)
{
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, 欠款金额,"
              " 出库日期, 客户, 出库人, 备注) VALUES('类', ?, '', ?, ?, ?, ?, ?, ?, ?, '客', '超级用户', '')",
              {"名" + code, code, qty, total / qty, total, paid, total - paid, date});
}

// In fill, only activities tagged 经营收入 or 经营支出 are expected to reach the statement.
void book(const QString &day, const QString &activity, double amount)
{
    Sql::exec("INSERT INTO zjsz(日期, 活动名称, 往来单位, 金额, 经手人, 备注) VALUES(?, ?, '', ?, '超级用户', '')",
              {day, activity, amount});
}

// Today is 2024-05-20.
//   A: bought 10 for 50 on 04-10 (paid), 10 for 80 on 05-02 (paid 60), returned
//      2 for -16 on 05-03; sold 1 for 10 on 04-20, 4 for 40 on 05-05, 3 for 36
//      on 05-06 (paid 20), a return of 1 for -12 on 05-07.
//   B: bought 5 for 25 in March only; sold 2 for 30 on 05-08.
//   zjsz in May: rent -500 (经营支出), fees 300 (经营收入), and a daily expense
//   and a bank entry that count nowhere.
void fill()
{
    buy("A", 10, 50, 50, "2024-04-10");
    buy("A", 10, 80, 60, "2024-05-02");
    // A purchase return is a purchase with a negative quantity and total, paid in full.
    buy("A", -2, -16, -16, "2024-05-03");
    buy("B", 5, 25, 25, "2024-03-01");
    sell("A", 1, 10, 10, "2024-04-20");
    sell("A", 4, 40, 40, "2024-05-05");
    sell("A", 3, 36, 20, "2024-05-06");
    sell("A", -1, -12, -12, "2024-05-07");
    sell("B", 2, 30, 30, "2024-05-08");
    book("2024-05-10", "房租(经营支出)", -500);
    book("2024-05-11", "服务费(经营收入)", 300);
    book("2024-05-12", "车辆交通(日常支出)", -200);
    book("2024-05-13", "存款(银行存入)", 50);
}

PeriodValues month(int m, int y)
{
    // monthOrYear carries the month and yearOfMonth the year, both as text.
    PeriodValues v;
    v.kind = PeriodKind::Month;
    v.monthOrYear = QString::number(m);
    v.yearOfMonth = QString::number(y);
    return v;
}

PeriodValues day(const QDate &d)
{
    PeriodValues v;
    v.kind = PeriodKind::Day;
    v.day = d;
    return v;
}

PeriodValues range(const QDate &from, const QDate &to)
{
    PeriodValues v;
    v.kind = PeriodKind::Range;
    v.from = from;
    v.to = to;
    return v;
}

PeriodValues year(int y)
{
    // For a year, the year itself goes in monthOrYear.
    PeriodValues v;
    v.kind = PeriodKind::Year;
    v.monthOrYear = QString::number(y);
    return v;
}

// Amounts in ten-thousandths, so a comparison never hangs on float residue.
QList<qint64> units(const Row &row)
{
    QList<qint64> out;
    for (double v : row)
        out << qRound64(v * 10000);
    return out;
}

// The rows of the statement, each as its values in ten-thousandths.
QList<QList<qint64>> summary(const PeriodValues &period)
{
    // Each returned row is turned into doubles. A NULL column becomes NaN rather than 0, so it is
    // not read as zero.
    const SqlCondition s = FinalProfitQuery::build(period);
    Sql::Rows q = Sql::run(s.sql, s.binds);
    QList<QList<qint64>> rows;
    while (q.next()) {
        Row row;
        for (int i = 0; i < q.record().count(); ++i) {
            if (q.value(i).isNull())
                row << qQNaN();
            else
                row << q.value(i).toDouble();
        }
        rows << units(row);
    }
    return rows;
}

QList<qint64> gridRow(DataGrid *grid)
{
    // Reads the grid's first row in fields() order, so it lines up with an expected Row.
    Row row;
    for (const QString &field : FinalProfitQuery::fields())
        row << grid->value(0, field).toDouble();
    return units(row);
}

// May: 经营收入 300 and 经营支出 500 from the cash book; purchases paid 60; purchase return 16; sales paid
// 40 + 20 + 30 = 90; sale return 12; 商品利润 16 + 20 = 36; 经营利润 300 − 500 + 36 = −164; 累计收入 300 + 90
// + 16 = 406; 累计支出 500 + 60 + 12 = 572; 最终收益 406 − 572 = −166.
const Row kMay = {300, 500, 60, 16, 90, 12, 36, -164, 406, 572, -166};

}

class FinalProfitTest : public QObject
{
    Q_OBJECT
private slots:
    // Each test function sees today as 2024-05-20 through this clock, and cleanup uninstalls it
    // afterwards.
    void init() { Clock::install(&m_clock); }
    void cleanup() { Clock::install(nullptr); }

    void columns();
    void periods_data();
    void periods();
    void emptyDatabaseGivesOneRowOfZeros_data();
    void emptyDatabaseGivesOneRowOfZeros();
    void repaymentRaisesThePaidSales();
    void pageShowsTheCurrentMonth();
    void badMonthKeepsTheSummary();
    void exportAndPrint();
    void refusedStatementEmptiesTheGrid();

private:
    FixedClock m_clock{QDate(2024, 5, 20)};
};

void FinalProfitTest::columns()
{
    // Column names come from the result record, so the check holds even on an empty database.
    TestDatabase db;
    const SqlCondition s = FinalProfitQuery::build(month(5, 2024));
    Sql::Rows q = Sql::run(s.sql, s.binds);
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i);
    QCOMPARE(names, FinalProfitQuery::fields());
    QCOMPARE(names,
             QStringList({"经营收入", "经营支出", "采购进货", "采购退货", "销售出货", "销售退货", "商品利润", "经营利润",
                          "累计收入", "累计支出", "最终收益"}));
}

void FinalProfitTest::periods_data()
{
    QTest::addColumn<PeriodValues>("period");
    QTest::addColumn<Row>("expected");

    // A's May cost: May purchases 8 for 64 cover the 6 sold → 8; profit 64 − 48 = 16.
    // B was bought only in March: cost 5 from purchases up to the period end; 30 − 10 = 20.
    QTest::newRow("May") << month(5, 2024) << kMay;
    // April: A 1 sold for 10 at the April cost 5; B not sold.
    QTest::newRow("April") << month(4, 2024) << Row{0, 0, 50, 0, 10, 0, 5, 5, 10, 50, -40};
    // All time: A 7 for 74 at 114 / 18 a unit → 29.67; B 20.
    PeriodValues all;
    all.kind = PeriodKind::All;
    // Purchases paid 50 + 60 + 25 = 135 and sales paid 10 + 40 + 20 + 30 = 100; 经营利润 300 − 500 +
    // 49.67 = −150.33; 累计收入 416 and 累计支出 647 give −231.
    const Row allTime{300, 500, 135, 16, 100, 12, 49.67, -150.33, 416, 647, -231};
    QTest::newRow("all time") << all << allTime;
    // Every row in fill is dated in 2024, so the year 2024 must match all time.
    QTest::newRow("year") << year(2024) << allTime;
    // No purchase in the range: A's cost from purchases up to its end, 114 / 18; 64 − 38 = 26.
    QTest::newRow("range 05-05 to 05-07") << range(QDate(2024, 5, 5), QDate(2024, 5, 7))
                                          << Row{0, 0, 0, 0, 60, 12, 26, 26, 60, 12, 48};
    // Sales count by the amount paid, 20 of 36, but profit uses the full 36: 36 − 3 × 114 / 18 =
    // 17.
    QTest::newRow("day with a part-paid sale") << day(QDate(2024, 5, 6)) << Row{0, 0, 0, 0, 20, 0, 17, 17, 20, 0, 20};
    // Only purchases up to the day count: 10 for 50, not the later ones.
    QTest::newRow("day costs from purchases up to it") << day(QDate(2024, 4, 20))
                                                       << Row{0, 0, 0, 0, 10, 0, 5, 5, 10, 0, 10};
    // The day after today has no entries and still yields one row of zeros.
    QTest::newRow("day with nothing") << day(QDate(2024, 5, 21)) << Row(11, 0.0);
    QTest::newRow("December before any business") << month(12, 2023) << Row(11, 0.0);
}

void FinalProfitTest::periods()
{
    QFETCH(PeriodValues, period);
    QFETCH(Row, expected);
    TestDatabase db;
    fill();
    // Exactly one row is expected, and units on both sides keeps float noise out of the
    // comparison.
    QCOMPARE(summary(period), QList<QList<qint64>>{units(expected)});
}

void FinalProfitTest::emptyDatabaseGivesOneRowOfZeros_data()
{
    QTest::addColumn<PeriodValues>("period");
    PeriodValues all;
    all.kind = PeriodKind::All;
    QTest::newRow("all time") << all;
    QTest::newRow("month") << month(5, 2024);
}

void FinalProfitTest::emptyDatabaseGivesOneRowOfZeros()
{
    QFETCH(PeriodValues, period);
    TestDatabase db;
    // Sums over no rows must come back as zeros, not NULL, or summary would yield NaN.
    QCOMPARE(summary(period), QList<QList<qint64>>{units(Row(11, 0.0))});
}

void FinalProfitTest::repaymentRaisesThePaidSales()
{
    TestDatabase db;
    fill();
    // Settling the 05-06 sale in full raises paid sales by 16, to 106, and 累计收入 and 最终收益 follow.
    // 商品利润 stays 36 because it uses the sale totals.
    Sql::exec("UPDATE ypck SET 已付金额 = 合计, 欠款金额 = 0 WHERE 出库日期 = '2024-05-06'");
    Row expected = kMay;
    expected[4] = 106;  // 销售出货
    expected[8] = 422;  // 累计收入
    expected[10] = -150; // 最终收益
    QCOMPARE(summary(month(5, 2024)), QList<QList<qint64>>{units(expected)});
}

namespace {

// Opens the main window as 超级用户 on the income page and looks up its IncomePage. panel()
// dereferences page, so page must have been found first.
struct Window {
    Window()
    {
        window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
        window->showIncomePage();
        page = window->findChild<IncomePage *>();
    }
    FinalProfitPanel &panel() const { return *page->finalProfit(); }
    std::unique_ptr<MainWindow> window;
    IncomePage *page = nullptr;
};

}

void FinalProfitTest::pageShowsTheCurrentMonth()
{
    TestDatabase db;
    RecordingMessages messages;
    RecordingDesktop desktop;
    fill();
    Window w;
    QVERIFY(w.page);
    FinalProfitPanel &p = w.panel();
    // Without any query, the panel already shows the current month of the fixed clock, so the
    // first row is kMay.
    QCOMPARE(p.period()->kind(), PeriodKind::Month);
    QCOMPARE(p.period()->monthOrYearCombo()->currentText(), QStringLiteral("5"));
    QCOMPARE(p.period()->yearCombo()->currentText(), QStringLiteral("2024"));
    QCOMPARE(p.grid()->rowCount(), 1);
    QCOMPARE(gridRow(p.grid()), units(kMay));
    QCOMPARE(p.queryButton()->text(), QStringLiteral("查询"));
    QCOMPARE(p.queryButton()->toolTip(), QStringLiteral("按以上输入的内容进行组合查询"));
    QCOMPARE(p.printButton()->text(), QStringLiteral("打印"));
    QCOMPARE(p.excelButton()->text(), QStringLiteral("导出EXCEL"));
    QCOMPARE(p.period()->prompt()->text(), QStringLiteral("请选择(必填)"));
    QCOMPARE(p.note()->text(),
             QStringLiteral(".累计收入=经营收入+销售出货+采购退货;累计支出=经营支出+采购进货+销售退货;最终收益=累计收入-累计支出. "));

    // A day chosen and queried; showing the page again prepares the kind anew (today).
    p.period()->setKind(PeriodKind::Day);
    p.period()->dayEdit()->setDate(QDate(2024, 5, 6));
    // resetSearch runs the query for the chosen period and reports whether it succeeded.
    QVERIFY(p.resetSearch());
    QCOMPARE(gridRow(p.grid()), units(Row{0, 0, 0, 0, 20, 0, 17, 17, 20, 0, 20}));
    // Showing the tab again resets the day to today, 05-20, when fill has nothing, so the grid
    // falls to zeros.
    w.page->incomeTabShown();
    QCOMPARE(p.period()->dayEdit()->date(), QDate(2024, 5, 20));
    QCOMPARE(gridRow(p.grid()), units(Row(11, 0.0)));
    QVERIFY(messages.texts().isEmpty());
}

void FinalProfitTest::badMonthKeepsTheSummary()
{
    TestDatabase db;
    RecordingMessages messages;
    RecordingDesktop desktop;
    fill();
    Window w;
    FinalProfitPanel &p = w.panel();
    // With a month that is not a number, resetSearch fails with one message and the grid keeps the
    // May row.
    p.period()->monthOrYearCombo()->setEditText(QStringLiteral("五"));
    QVERIFY(!p.resetSearch());
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(p.grid()->rowCount(), 1);
    QCOMPARE(gridRow(p.grid()), units(kMay));
}

void FinalProfitTest::exportAndPrint()
{
    TestDatabase db;
    RecordingMessages messages;
    RecordingDesktop desktop;
    fill();
    Window w;
    FinalProfitPanel &p = w.panel();
    // Clears requests made during window set-up, so only the export's request is counted.
    desktop.requests.clear();
    p.excelButton()->click();
    QCOMPARE(desktop.requests.size(), 1);
    QVERIFY(desktop.requests.first().startsWith(QStringLiteral("open ")));
    QVERIFY(desktop.requests.first().endsWith(QStringLiteral(".xlsx")));
    // Requests read "open <path>"; mid(5) drops the prefix to reach the saved workbook.
    const std::unique_ptr<WorkbookSheet> sheet = WorkbookSheet::open(desktop.requests.first().mid(5));
    QVERIFY(sheet);
    QCOMPARE(sheet->cell(1, 2), QStringLiteral("最终收益"));
    // The heading row is found by its first title, not by a fixed index, and must lie below row 1.
    // The data row must be the last row of the sheet.
    int heading = 0;
    for (int row = 1; row <= sheet->rowCount() && !heading; ++row)
        if (sheet->cell(row, 1) == QStringLiteral("经营收入"))
            heading = row;
    QVERIFY(heading > 1);
    QStringList titles;
    QList<double> values;
    for (int column = 1; column <= 11; ++column) {
        titles << sheet->cell(heading, column);
        values << sheet->cell(heading + 1, column).toDouble();
    }
    QCOMPARE(titles, FinalProfitQuery::fields());
    QCOMPARE(units(values), units(kMay));
    QCOMPARE(sheet->rowCount(), heading + 1);

    const GridPrintOptions o = p.printOptions();
    QCOMPARE(o.title, QStringLiteral("最终收益清单"));
    // The footer date comes from the fixed clock.
    QCOMPARE(o.textAfter, QStringLiteral("打印日期:2024-05-20"));
    QVERIFY(o.pageHeader.isEmpty());
    QVERIFY(o.textBefore.isEmpty());
}

void FinalProfitTest::refusedStatementEmptiesTheGrid()
{
    TestDatabase db;
    RecordingMessages messages;
    RecordingDesktop desktop;
    fill();
    Window w;
    FinalProfitPanel &p = w.panel();
    QCOMPARE(p.grid()->rowCount(), 1);
    // Without zjsz, the statement cannot run.
    Sql::exec("DROP TABLE zjsz");
    // At page set-up the failure passes in silence; the old row does not stay.
    p.setUp();
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(p.grid()->rowCount(), 0);
    // A query started by the user on the same failure shows one message, and the grid stays empty.
    QVERIFY(!p.resetSearch());
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(p.grid()->rowCount(), 0);
}

// Runs the test object inside an application object, which the MainWindow-based tests need.
QTEST_MAIN(FinalProfitTest)
#include "tst_final_profit.moc"
